#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "ui/ViewState.h"

class QWidget;

// The panel switches, the small and corner modes, dragging the main window
// by its face (edges that snap to the work area, a playlist window that
// docks under it and travels with it) and keeping a corner window in its
// corner. UI thread only.
class ViewModeSwitcher : public QObject {
  Q_OBJECT
 public:
  explicit ViewModeSwitcher(ViewState& state, QObject* parent = nullptr) : QObject(parent), s_(state) {}

  ViewMode PreviousViewMode = ViewMode::MainMenu;

  void panelSwitch(ViewMode panel);
  void cornerSwitch(ViewMode corner);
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
  // The playlist window, which a drag of the main window may carry.
  class Dockable {
   public:
    virtual ~Dockable() = default;
    virtual Playlist dragView() const = 0;
    virtual void follow(const Playlist& moved, bool wasDocked) = 0;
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
  // A move on the face while dragging: moves window, and the playlist
  // window when it is docked or docks.
  void dragWindow(QWidget& window, QPoint face, Dockable& playlist);

  // Whether a corner window has left its corner (then the skin puts it back).
  bool outOfCorner(QPoint windowPos, QSize window) const;

 signals:
  // The mode changed: the current skin is applied again without reloading
  // its pictures.
  void applyRequested(bool rememberPosition);

 private:
  ViewState& s_;
};
