#pragma once

#include <QRect>
#include <QWidget>

#include <optional>

#include "skin/SkinnedWindows.h"
#include "ui/ViewModeSwitcher.h"

class Desktop;
class FileChooser;
class IniFile;
class PlaylistController;
class PlaylistModel;
class PlaylistListModel;
class QMenu;

// The playlist window: the skinned list of the playlist with its own
// scroll slider, the Add/Delete/Load/Save/Close buttons, reordering by
// dragging, dropped files, and a window drag whose edges stick to the work
// area and to the main window (mainWindow: where it stands, for the drag).
class TFormPlaylist : public QWidget, public ViewModeSwitcher::Dockable {
  Q_OBJECT
 public:
  TFormPlaylist(PlaylistModel& model, PlaylistController& adder, IniFile& settings, const Desktop& desktop,
                FileChooser& chooser, const QWidget& mainWindow, QWidget* parent = nullptr);

  PlaylistControls& controls() { return c_; }
  bool PlaylistDocked = false;
  QString SaveDir;

  void PlayListChange();
  // Show or hide (the main window's playlist button, this window's Close).
  void toggle();
  // The window as the main window's drag sees it, and where that drag
  // puts it (a docked window travels along).
  ViewModeSwitcher::Playlist dragView() const override { return {isVisible(), PlaylistDocked, pos(), size()}; }
  void follow(const ViewModeSwitcher::Playlist& p, bool wasDocked) override;
  // The place the close sequence stores: while shown, or once it has had one.
  std::optional<QPoint> placeToKeep() const;
  // Whole rows of the list's height.
  int visibleRows() const;

  // The slider's range for count items and rows whole rows: visible when
  // count > rows, minimum −(count − rows) (the first row shown when the
  // last one is at the bottom), maximum 0.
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

 signals:
  // A right press on the window's picture: the main pop-up menu, here.
  void mainMenuRequested(QPoint globalPos);
  // The window is about to show: its picture must be in hand.
  void showing();

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void refreshList();
  void showSelection();
  void btnAddClick();
  void btnDeleteClick();
  void btnLoadClick();
  void btnSaveClick();
  QPoint underButton(QWidget* b) const { return mapToGlobal(QPoint(b->x(), b->y() + b->height())); }

  PlaylistModel& model_;
  PlaylistController& adder_;
  IniFile& settings_;
  const Desktop& desktop_;
  FileChooser& chooser_;
  const QWidget& mainWindow_;
  PlaylistControls c_;
  QMenu* pmAdd_ = nullptr;
  QMenu* pmDelete_ = nullptr;
  Drag drag_;
  int dragSource_ = -1;
  PlaylistListModel* rows_ = nullptr;
  bool syncing_ = false;  // the view is being set from the model
};
