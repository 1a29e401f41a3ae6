#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

#include "skin/SkinApplier.h"

// The panel switches, the small and corner modes, dragging the main window
// by its face (edges that snap to the work area, a playlist window that
// docks under it and travels with it) and keeping a corner window in its
// corner. UI thread only.
class ViewModeSwitcher {
 public:
  explicit ViewModeSwitcher(SkinApplier::State& state) : s_(state) {}

  // Applies the current skin again without reloading its pictures.
  std::function<void(bool rememberPosition)> apply;

  QString PreviousViewMode;

  static bool IsNotCornerMode(const QString& mode);

  void panelSwitch(const QString& panel);
  void cornerSwitch(const QString& corner);
  void smallSwitch();
  void shrinkToggle();
  void faceDoubleClick();

  // The playlist window as the drag sees it.
  struct Playlist {
    bool visible = false;
    bool docked = false;
    QPoint pos;
    QSize size;
  };
  struct Drag {
    bool Dragging = false, MoveX = false, MoveY = false;
    QPoint GrabPoint, MainAnchor, PlaylistAnchor;
  };
  Drag drag;

  // A press on the face with a button other than the right one. Returns
  // whether a drag started.
  bool press(QPoint face, QPoint windowPos, const Playlist& playlist);
  // A move on the face: the window's and the playlist's new places.
  void move(QPoint face, QPoint& windowPos, QSize window, Playlist& playlist);
  void release(QPoint windowPos);

  // Whether a corner window has left its corner (then the skin puts it back).
  bool outOfCorner(QPoint windowPos, QSize window) const;

 private:
  SkinApplier::State& s_;
};
