// The main window's start-up sequence: what its first showing reads from
// the settings, in order, and the files the command line brought.
#include "app/TFormMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "app/DesktopDialogs.h"
#include "app/HandOffQueue.h"
#include "app/MediaControlHooks.h"
#include "app/Mpris.h"
#include "app/MainMenu.h"
#include "app/MainShell.h"
#include "app/TagFields.h"
#include "audio/AudioSystem.h"
#include "controls/TClearButton.h"
#include "controls/TEZLabel.h"
#include "controls/TImage.h"
#include "controls/TRDText.h"
#include "controls/TSlider.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "playback/PlaybackController.h"
#include "playback/EngineRegistry.h"
#include "playback/PlaybackEngine.h"
#include "playback/SongPosition.h"
#include "playback/xaudio/TXaudioPlayer.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TFormPlaylist.h"
#include "skin/SkinApplier.h"
#include "skin/TFormArtist.h"
#include "skin/TFormSkins.h"
#include "skin/TNKImageForm.h"
#include "sound/Equalizer.h"
#include "sound/SoftwareMixerDevice.h"
#include "sound/TAudioMixer.h"
#include "sound/TVumeter.h"
#include "controls/AnalyzerBox.h"
#include "sound/VolumeControls.h"
#include "ui/DialogColours.h"
#include "ui/FadeSpeedEdit.h"
#include "ui/TfSetAsDefault.h"
#include "ui/FileChooser.h"
#include "ui/TFader.h"
#include "ui/TrackNameScroller.h"
#include "ui/ViewModeSwitcher.h"
#include "ui/WebPages.h"

void TFormMain::FormShow() {
  xaudio_->Stop();
  xaudio_->OutputClose();
  viewState_.workArea = desktop_->workArea();
  const QString noMeter = Vumeter1->OpenPeakMeter(&AudioSystem::instance().mixer());
  if (!noMeter.isEmpty()) showError(noMeter);
  // Said once, and the file kept for the user, before the close writes
  // fresh settings in its place.
  if (const QString why = settings_->unreadable(); !why.isEmpty()) {
    const bool kept = settings_->keepUnreadableAside();
    showError(QStringLiteral("Korvo.ini cannot be read (%1): the player starts with its defaults. %2")
                  .arg(why, kept ? QStringLiteral("The file is kept as Korvo.ini.bad.") : settings_->lastError()));
  }
  equalizer_->ApplyEqualizer();

  stored_ = StoredSettings::read(*settings_);
  setAsDefault_->cbStartup->setChecked(stored_.CheckDefault);
  viewState_.mode = stored_.PlayerMode;
  viewState_.FadeFromPanel = false;
  viewState_.fade = stored_.Fade;
  adder_->setLastStream(stored_.LastStream);
  controller_->restoreFlags(stored_.Rep, stored_.Shuf, stored_.StopAtEOF);
  position_->setTimeMode(stored_.TimeCode);
  c_.eBlendRate->setText(stored_.FadeSpeed);
  c_.Fader->setBlendRate(stored_.fadeRate());
  c_.Fader->setDisolvRate(stored_.fadeRate());
  chooser_->OpenDir = stored_.OpenDir;
  formPlaylist_->SaveDir = stored_.SaveDir;
  equalizer_->restore(stored_.EQEnabled, stored_.Equalizer);
  c_.FFT->setStyle(AnalyzerBox::styleNamed(stored_.Vis));
  position_->resetTexts();
  view_->setTimeCodeCaption(position_->shownText());

  const QString arg = firstArgument_.toLower();
  bool listLater = false;
  if (!arg.contains(QLatin1String(".m3u")) && !arg.contains(QLatin1String(".pls"))) {
    adder_->setPlaylistFile(stored_.m3u);
    // A big list would keep the window off the screen while it loads: it
    // comes right after the window shows, and what the command line and
    // later launches bring waits for it.
    listLater = QFileInfo(adder_->PlaylistFile()).size() > kBigListBytes;
    if (!adder_->PlaylistFile().isEmpty() && !listLater) adder_->AddMediaPlaylist(false);
  }

  // A skin that is gone would leave the window without a face: say so, and
  // start with "Default" (or any skin there is) instead.
  QString skinName = formSkins_->skinName();
  const QString usable = skin_->startupSkin(skinName, TFormSkins::listSkins(programDir_));
  if (!usable.isEmpty() && usable != skinName) {
    showError(SkinApplier::kMissingSkin);
    skinName = usable;
    formSkins_->setSkinName(usable);
  }
  move(skin_->startPlace(skinName, stored_.X, stored_.Y, desktop_->screenAreas()));
  // Kept even when the skin cannot be applied, so close never writes a
  // position the window never had.
  viewState_.NormalPosition = pos();
  // A skin that has its skin.ini but cannot be applied (a picture gone)
  // gives way to "Default", or any skin that applies.
  const QString applied = skin_->applyFirstUsable(QStringList{skinName, "Default"} + TFormSkins::listSkins(programDir_));
  if (!applied.isEmpty()) formSkins_->setSkinName(applied);
  volume_->AppEventsActivate();
  volume_->SelectMixerLine(MixerLine::WaveOut);
  if (stored_.Playlist) btnPlaylistClick();
  raise();
  activateWindow();
  // Run twice, the stored value stays and the window and menu follow it.
  shell_->OnTop = stored_.OnTop;
  shell_->MenuOnTopClick();
  shell_->MenuOnTopClick();
  if (!listLater) {
    playArguments();
    return;
  }
  listPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!listPending_) return;  // closed meanwhile
    repaint();  // the face first
    listPending_ = false;
    adder_->AddMediaPlaylist(false);
    playArguments();
  });
}

void TFormMain::playArguments() {
  if (!firstArgument_.isEmpty()) controller_->PlayPath(firstArgument_);
  // Several files at once: the first plays and all of them join the
  // playlist in order, as a burst of hand-offs does.
  if (!furtherArguments_.isEmpty() && !EngineRegistry::isPlaylistFile(firstArgument_)) {
    adder_->appendHandedOver(firstArgument_);
    // Next and Previous go on from the item that plays.
    controller_->setCurrentPath(firstArgument_);
    playlist_->setNavigationIndex(playlist_->FindPath(firstArgument_));
  }
  const bool joined = !furtherArguments_.isEmpty();
  for (const QString& path : std::exchange(furtherArguments_, {})) adder_->appendHandedOver(path);
  // A file manager starts one launch per file: this one became the player,
  // and the others' files wait to be delivered. Its own file is the first
  // of that burst.
  handOff_->startedWith(firstArgument_, joined);
  // Once the window is up, not before it shows: the media controls on the
  // session bus, and whether the desktop still opens the player's files
  // with it (asked unless the user said not to).
  QTimer::singleShot(0, this, [this] {
    mpris_ = new Mpris(mediaControlHooks(MediaControlParts{*this, *controller_, *position_, *view_, *trackName_,
                                                           trackPanel_->info(), decoderTags_, *c_.BarVolHorz, *volume_,
                                                           [this](const QString& song) { handOff_->openNow(song); }}),
                       this);
    connect(controller_, &PlaybackController::playingChanged, mpris_, &Mpris::changed);
    connect(controller_, &PlaybackController::flagsChanged, mpris_, &Mpris::changed);
    connect(&*trackName_, &TrackNameScroller::shown, mpris_, &Mpris::changed);
    connect(&*position_, &SongPosition::durationKnown, mpris_, &Mpris::changed);
    connect(c_.BarVolHorz, &TSlider::OnChange, mpris_, &Mpris::changed);
    connect(&*tagFields_, &TagFields::tagChanged, mpris_, &Mpris::changed);
    connect(&*position_, &SongPosition::seeked, mpris_, [this](long long ms) { mpris_->seeked(ms * 1000); });
    if (!setAsDefault_->cbStartup->isChecked() && setAsDefault_->check()) chooser_->openModal(*setAsDefault_);
  });
  emit startedUp();
}
