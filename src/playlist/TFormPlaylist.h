#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

#include "skin/SkinnedWindows.h"

class IniFile;
class PlaylistController;
class PlaylistModel;
class QMenu;
class TURLEntryForm;
struct PlayerState;

// The playlist window: the skinned list of the playlist with its own
// scroll slider, the Add/Delete/Load/Save/Close buttons, reordering by
// dragging, dropped files, and a window drag whose edges stick to the work
// area and to the main window.
class TFormPlaylist : public QWidget {
  Q_OBJECT
 public:
  TFormPlaylist(PlaylistModel& model, PlaylistController& adder, PlayerState& state, IniFile& settings,
                QWidget* parent = nullptr);

  PlaylistControls& controls() { return c_; }
  bool PlaylistDocked = false;
  // Where the main window stands and the desktop's work area, for the drag.
  std::function<QRect()> mainWindowRect;
  std::function<QRect()> workArea;
  // The main window's open dialog (files, directory) and its menu.
  std::function<QStringList(bool playlistsOnly)> chooseFiles;
  std::function<QString()> chooseDirectory;
  std::function<void(QPoint)> popupMainMenu;
  QString SaveDir;

  void PlayListChange();
  // Show or hide (the main window's playlist button, this window's Close).
  void toggle();
  // Whole rows of the list's height.
  int visibleRows() const;

  // The slider's range for count items and rows whole rows: visible when
  // count − 1 > rows, minimum −(count − rows − 1), maximum 0.
  struct SliderRange {
    bool visible;
    int minimum;
  };
  static SliderRange sliderRange(int count, int rows);

  // One step of the window drag (x, y: pointer on the window).
  struct Drag {
    bool active = false, followX = false, followY = false, docked = false;
    QPoint grab;
  };
  static QPoint dragStep(Drag& d, QPoint windowPos, QSize windowSize, QPoint pointer, const QRect& workArea,
                         const QRect& mainWindow);

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void refreshList();
  void btnAddClick();
  void btnDeleteClick();
  void btnLoadClick();
  void btnSaveClick();
  QPoint underButton(QWidget* b) const { return mapToGlobal(QPoint(b->x(), b->y() + b->height())); }

  PlaylistModel& model_;
  PlaylistController& adder_;
  PlayerState& state_;
  IniFile& settings_;
  PlaylistControls c_;
  QMenu* pmAdd_ = nullptr;
  QMenu* pmDelete_ = nullptr;
  TURLEntryForm* urlForm_ = nullptr;
  Drag drag_;
  bool listDrag_ = false;
  int dragSource_ = -1;
};
