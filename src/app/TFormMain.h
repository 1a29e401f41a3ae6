#pragma once

#include <QWidget>
#include <memory>

#include "app/StoredSettings.h"
#include "playback/PlayerState.h"
#include "playback/PlayerView.h"

class IniFile;
class PlaybackController;
class PlaylistController;
class PlaylistModel;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class SongPosition;
class TXaudioPlayer;
class TrackPanel;

// The main window. It holds the controls and one object per subsystem; each
// handler is a short forward into those objects. Until the skinned face
// exists it shows plain controls.
class TFormMain : public QWidget, public PlayerView {
  Q_OBJECT
 public:
  // firstArgument: the command line's first argument, already made
  // absolute when it named a local file.
  TFormMain(QString programDir, QString firstArgument, QWidget* parent = nullptr);
  ~TFormMain() override;

  PlayerState& state() { return state_; }
  PlaylistModel& playlist() { return *playlist_; }
  PlaybackController& controller() { return *controller_; }
  PlaylistController& playlistController() { return *adder_; }
  IniFile& settings() { return *settings_; }
  TrackPanel& trackPanel() { return *trackPanel_; }

  // Message 1025: a later launch handed over "songtoplay.ini".
  void WMHandOff();

  // PlayerView
  void setApplicationTitle(const QString& title) override;
  void ShowTrackName(const QString& text) override;
  void setSeekMaximum(int max) override;
  void setSeekPosition(int value) override;
  int seekPosition() const override;
  int seekMaximum() const override;
  void setStreamInfo(const QString& kbps, const QString& khz) override;
  void setTimeCodeCaption(const QString& caption) override;
  void repaintAnalyser() override {}
  void SelectMixerLine(const QString&) override {}

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void buildPlainFace();
  void btnOpenClick();
  void refreshList();
  void applyEqualizer();

  QString programDir_;
  QString firstArgument_;
  std::unique_ptr<IniFile> settings_;
  PlayerState state_;
  StoredSettings stored_;
  bool checkDefaultPending_ = false;
  bool restoringFromTray_ = false;
  bool shownOnce_ = false;
  bool closed_ = false;
  QString openDir_;

  PlaylistModel* playlist_ = nullptr;
  TXaudioPlayer* xaudio_ = nullptr;
  PlaybackController* controller_ = nullptr;
  PlaylistController* adder_ = nullptr;
  std::unique_ptr<SongPosition> position_;
  std::unique_ptr<TrackPanel> trackPanel_;

  QLabel* trackName_ = nullptr;
  QPushButton* timeCode_ = nullptr;
  QLabel* kbps_ = nullptr;
  QLabel* khz_ = nullptr;
  QSlider* barSeekHorz_ = nullptr;
  QListWidget* list_ = nullptr;
};
