#pragma once

#include <QWidget>

#include <memory>

#include "app/MainMenu.h"
#include "app/MediaControlHooks.h"
#include "app/Mpris.h"

#include "app/StoredSettings.h"
#include "mediainfo/TrackPanel.h"
#include "app/MainView.h"
#include "skin/SkinnedWindows.h"
#include "ui/FileChooser.h"
#include "ui/ViewState.h"

class Desktop;
class FadeSpeedEdit;
class HandOffQueue;
class IniFile;
class MainShell;
class PlaybackController;
class PlaylistController;
class PlaylistModel;
class QTimer;

class SkinApplier;
class SongPosition;
class TagFields;
class TFormArtist;
class TFormPlaylist;
class TFormSkins;
class TfSetAsDefault;
class TNKImageForm;
class TrackNameScroller;
class TXaudioPlayer;
class ViewModeSwitcher;
class Equalizer;
class SoftwareMixerDevice;
class TVumeter;
class TAudioMixer;
class VolumeControls;

// The main window: a borderless window cut to the skin's picture, holding
// the skinned controls and one object per subsystem; each handler is a
// short forward into those objects.
class TFormMain : public QWidget {
  Q_OBJECT
 public:
  // firstArgument: the command line's first argument, already made
  // absolute when it named a local file. chooser: the file dialogs (the
  // desktop's own when null).
  TFormMain(QString programDir, QString firstArgument, std::unique_ptr<FileChooser> chooser = nullptr,
            QWidget* parent = nullptr);
  ~TFormMain() override;

  PlaylistModel& playlist() { return *playlist_; }
  PlaybackController& controller() { return *controller_; }
  PlaylistController& playlistController() { return *adder_; }
  IniFile& settings() { return *settings_; }
  TrackPanel& trackPanel() { return *trackPanel_; }
  MainControls& controls() { return c_; }
  SkinApplier& skin() { return *skin_; }
  ViewState& viewState() { return viewState_; }
  TFormPlaylist& playlistWindow() { return *formPlaylist_; }
  TFormSkins& skinsDialog() { return *formSkins_; }
  TfSetAsDefault& setAsDefaultDialog() { return *setAsDefault_; }
  const TrackNameDisplay& trackName() const;
  // The analyser timer runs (it wakes the player 18 times a second).
  bool analyserTimerRuns() const;
  SongPosition& position() { return *position_; }
  ViewModeSwitcher& viewModes() { return *switcher_; }
  MainMenu& menu() { return *menu_; }
  MainShell& shell() { return *shell_; }
  TFormArtist& artistWindow() { return *formArtist_; }
  void FormShaperMouseDown(QMouseEvent* e);
  void FormShaperMouseMove(QMouseEvent* e);
  void FormShaperMouseUp(QMouseEvent* e);

  // The command line's arguments after the first: they join the playlist
  // after it when the window first shows.
  void setFurtherArguments(const QStringList& paths) { furtherArguments_ = paths; }

  // Message 1025: a later launch handed song over.
  void WMHandOff(const QString& song);
  void btnOpenClick();
  void btnPlaylistClick();
  void btnFileClick();
  // btnClose, "E&xit" in the main and tray menus: the normal close.
  void btnCloseClick() { close(); }
  void MenuOpenClick();
  // SIGTERM, SIGINT, SIGHUP: the normal close, with nothing that waits.
  void closeFromSignal();
  void TimerAnalyzerTimer();
  void FFTMouseUp();

  // The program folder cannot be written: the user is told now, in a box
  // that does not wait, and not asked again at the close.
  void tellNothingIsKept(const QString& why);

 signals:
  // The start-up is done: the stored list and the command line's files are
  // in; what later launches hand over may come now.
  void startedUp();
  // The window has closed for good (the close sequence is done): the
  // program ends with it, whatever other window is still open.
  void closed();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void updateAnalyser();
  void FormCreate();
  void FormShow();
  void FormClose();
  void playArguments();
  // A default playlist file larger than this loads after the window shows
  // (about 4 000 entries).
  static constexpr qint64 kBigListBytes = 256 * 1024;
  void wireDecoder();
  void wireControls();
  void wireWindows();
  void refreshToggles();
  void showError(const QString& text);
  void applySkinAgain(bool rememberPosition);
  // A corner mode's window stands elsewhere than its corner (not while a
  // skin is being applied, which moves it on purpose).
  bool awayFromItsCorner() const;
  // Every menu entry's handler by its name (MainMenuHandlers.cpp).
  MainMenu::Handlers menuHandlers();

  QString programDir_;
  QString firstArgument_;
  std::unique_ptr<IniFile> settings_;
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<FileChooser> chooser_;
  StoredSettings stored_;
  ViewState viewState_;
  bool shownOnce_ = false;
  bool closed_ = false;
  bool closeFromSignal_ = false;
  bool nothingKept_ = false;  // told at the start that the program folder cannot be written
  QStringList furtherArguments_;
  bool closePending_ = false;
  bool listPending_ = false;  // a big default list loads once the window shows

  MainControls c_;
  PlaylistModel* playlist_ = nullptr;
  TXaudioPlayer* xaudio_ = nullptr;
  PlaybackController* controller_ = nullptr;
  PlaylistController* adder_ = nullptr;
  std::unique_ptr<SongPosition> position_;
  std::unique_ptr<TrackPanel> trackPanel_;
  SkinApplier* skin_ = nullptr;
  ViewModeSwitcher* switcher_ = nullptr;
  VolumeControls* volume_ = nullptr;
  Equalizer* equalizer_ = nullptr;
  std::unique_ptr<SoftwareMixerDevice> mixerDevice_;
  std::unique_ptr<TAudioMixer> VolumeControl;
  std::unique_ptr<TVumeter> Vumeter1;
  // The mixer's levels between runs, in the program directory.
  static constexpr const char* kMixerFile = "KorvoMixer.ini";
  TagFields* tagFields_ = nullptr;
  FadeSpeedEdit* fadeSpeed_ = nullptr;
  MainMenu* menu_ = nullptr;
  MainShell* shell_ = nullptr;
  HandOffQueue* handOff_ = nullptr;
  TFormPlaylist* formPlaylist_ = nullptr;
  TFormSkins* formSkins_ = nullptr;
  TfSetAsDefault* setAsDefault_ = nullptr;
  Mpris* mpris_ = nullptr;
  DecoderTags decoderTags_;
  TFormArtist* formArtist_ = nullptr;
  TrackNameScroller* trackName_ = nullptr;
  std::unique_ptr<MainView> view_;
  // A corner window that was moved away goes back to its corner this long
  // (one analyser tick) after the move.
  QTimer* cornerCheck_ = nullptr;
};
