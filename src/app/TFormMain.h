#pragma once

#include <QWidget>
#include <memory>

#include "app/StoredSettings.h"
#include "mediainfo/TrackPanel.h"
#include "playback/PlayerState.h"
#include "playback/PlayerView.h"
#include "skin/SkinApplier.h"
#include "skin/SkinnedWindows.h"
#include "ui/ViewModeSwitcher.h"

class IniFile;
class PlaybackController;
class PlaylistController;
class PlaylistModel;
class QMenu;
class QTimer;
class SongPosition;
class TFormPlaylist;
class TFormSkins;
class TNKImageForm;
class TURLEntryForm;
class TXaudioPlayer;

// The main window: a borderless window cut to the skin's picture, holding
// the skinned controls and one object per subsystem; each handler is a
// short forward into those objects.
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
  MainControls& controls() { return c_; }
  SkinApplier& skin() { return *skin_; }
  SkinApplier::State& viewState() { return view_; }
  TFormPlaylist& playlistWindow() { return *formPlaylist_; }
  TFormSkins& skinsDialog() { return *formSkins_; }
  const TrackNameDisplay& trackName() const { return trackName_; }
  SongPosition& position() { return *position_; }
  ViewModeSwitcher& viewModes() { return *switcher_; }
  void FormShaperMouseDown(QMouseEvent* e);
  void FormShaperMouseMove(QMouseEvent* e);
  void FormShaperMouseUp(QMouseEvent* e);

  // Message 1025: a later launch handed over "songtoplay.ini".
  void WMHandOff();
  void btnPlaylistClick();
  void TimerAnalyzerTimer();
  void updateAnalyzerTimer();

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
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void wireControls();
  void btnOpenClick();
  QStringList chooseFiles(bool playlistsOnly);
  void applyEqualizer();
  void refreshToggles();
  void paintToggle(QWidget* image, bool on);
  void showError(const QString& text);
  void fillTagFields();
  QRect workArea() const;

  QString programDir_;
  QString firstArgument_;
  std::unique_ptr<IniFile> settings_;
  PlayerState state_;
  StoredSettings stored_;
  SkinApplier::State view_;
  bool checkDefaultPending_ = false;
  bool restoringFromTray_ = false;
  bool shownOnce_ = false;
  bool closed_ = false;
  QString openDir_;
  TrackNameDisplay trackName_;

  MainControls c_;
  PlaylistModel* playlist_ = nullptr;
  TXaudioPlayer* xaudio_ = nullptr;
  PlaybackController* controller_ = nullptr;
  PlaylistController* adder_ = nullptr;
  std::unique_ptr<SongPosition> position_;
  std::unique_ptr<TrackPanel> trackPanel_;
  std::unique_ptr<SkinApplier> skin_;
  TFormPlaylist* formPlaylist_ = nullptr;
  TFormSkins* formSkins_ = nullptr;
  QWidget* formArtist_ = nullptr;
  TNKImageForm* iArtist_ = nullptr;
  TURLEntryForm* urlForm_ = nullptr;
  QMenu* popupMenu_ = nullptr;
  QTimer* timerAnalyzer_ = nullptr;
  std::unique_ptr<ViewModeSwitcher> switcher_;
  QMenu* pmCorner_ = nullptr;
  void eBlendRateChange();
  void applySkinAgain(bool rememberPosition);
  void applyWaveOutVolume();
  ViewModeSwitcher::Playlist playlistState() const;
};
