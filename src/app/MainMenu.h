#pragma once

#include <QObject>
#include <QPoint>

class PlaybackController;
class QMenu;
class QWidget;
class ViewModeSwitcher;

// The main pop-up menu (PopupMenu1) and the corner menu (PMCorner). The
// transport and view-mode entries act on their subsystems directly; the
// entries that open windows are signals the main window answers.
// UI thread only.
class MainMenu : public QObject {
  Q_OBJECT
 public:
  MainMenu(QWidget* owner, PlaybackController& playback, ViewModeSwitcher& modes);

  void popup(QPoint globalPos);
  void popupCorner(QPoint globalPos);

 signals:
  void openFileRequested();
  void openUrlRequested();
  void playlistToggleRequested();
  void skinsRequested();
  void setAsDefaultRequested();
  void exitRequested();

 private:
  QMenu* popup_;
  QMenu* corner_;
};
