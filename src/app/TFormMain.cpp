/*
 * Builds the main window, joins the player's parts to one another and takes the window's events.
 * The constructor makes the parts and connects them; from then on decoder reports flow to the
 * controller, the position and the tag fields, and clicks go to the controller, the switcher or
 * the menu. A shared ticker moves the track name and draws the analyser, and it is held back
 * whenever there is nothing to show. Skins are applied through skin_, which shares viewState_ with
 * the switcher and the view. Closing passes through closeEvent(), which may wait for a running
 * fade, and FormClose(), which stops playback before it saves the state.
 */
#include "app/TFormMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QMoveEvent>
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
#include "controls/StraightPaint.h"
#include "sound/VolumeControls.h"
#include "ui/WindowHints.h"
#include "ui/DialogColours.h"
#include "ui/FadeSpeedEdit.h"
#include "ui/TfSetAsDefault.h"
#include "ui/FileChooser.h"
#include "ui/TFader.h"
#include "ui/TrackNameScroller.h"
#include "ui/ViewModeSwitcher.h"
#include "ui/WebPages.h"

static const char* const kTitle = MainView::kTitle;

// A null chooser is replaced by the desktop's dialogs. programDir_ and chooser_ must be set before
// FormCreate() runs, as it builds file names from the one and hands out references to the other.
TFormMain::TFormMain(QString programDir, QString firstArgument, std::unique_ptr<FileChooser> chooser,
                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      programDir_(std::move(programDir)),
      firstArgument_(std::move(firstArgument)),
      chooser_(chooser ? std::move(chooser) : std::make_unique<DesktopDialogs>()) {
  WindowHints::keepOffTaskbar(*this);
  FormCreate();
}

// These windows are deleted by hand and first, while the settings, the desktop and the models they
// were given by reference still exist. The members go after this body, and the child objects after
// the members.
TFormMain::~TFormMain() {
  delete formPlaylist_;
  delete formSkins_;
  delete formArtist_;
}

// The parts are made in order of dependence: constructors take references to parts made earlier,
// so a line can't be moved above what it dereferences. Most signals are wired at the end, because
// connect() takes the pointers as they are at that moment and needs both ends to exist.
void TFormMain::FormCreate() {
  setAcceptDrops(true);
  setWindowTitle(kTitle);
  settings_ = std::make_unique<IniFile>(programDir_ + "Korvo.ini");
  desktop_ = std::make_unique<ScreenDesktop>(this);

  c_ = MainControls::create(this);
  trackName_ = new TrackNameScroller(c_.TrackName, c_.TrackName1, this);
  connect(trackName_, &TrackNameScroller::tick, this, &TFormMain::TimerAnalyzerTimer);
  // moveEvent() restarts this single shot at a move away from the corner, so a run of moves ends
  // in one check. The corner is tested again when it fires, since the window may be back in place
  // by then.
  cornerCheck_ = new QTimer(this);
  cornerCheck_->setSingleShot(true);
  cornerCheck_->setInterval(TrackNameScroller::kTickMs);
  connect(cornerCheck_, &QTimer::timeout, this, [this] {
    if (awayFromItsCorner()) applySkinAgain(false);
  });
  view_ = std::make_unique<MainView>(*this, c_, *trackName_, viewState_);
  playlist_ = new PlaylistModel(this);
  xaudio_ = new TXaudioPlayer(AudioSystem::instance().mixer(), &AudioSystem::instance(), this);
  // While the ticker runs, the decoder keeps its position reports for TimerAnalyzerTimer() to
  // take; once it stops, they are delivered on their own.
  connect(trackName_, &TrackNameScroller::running, xaudio_, &TXaudioPlayer::collectOnTick);
  controller_ = new PlaybackController(
      *playlist_, EngineContext{*xaudio_, &AudioSystem::instance().mixer(), &AudioSystem::instance()}, *settings_, *view_, this);
  adder_ = new PlaylistController(*playlist_, *controller_, *view_, programDir_, this);
  position_ = std::make_unique<SongPosition>(*view_, *controller_);
  trackPanel_ = std::make_unique<TrackPanel>(*view_);
  tagFields_ = new TagFields(
      c_, *trackPanel_, [this](const QString& question) { return chooser_->confirm(this, question); }, this);
  fadeSpeed_ = new FadeSpeedEdit(c_.eBlendRate, c_.Fader, this);
  // The player's mixer keeps its levels in a file of its own, as a
  // system's mixer keeps them between runs.
  mixerDevice_ = std::make_unique<SoftwareMixerDevice>(AudioSystem::instance().mixer());
  // Loaded before the mixer and the volume bars are built over the device, so what they read from
  // it is the kept level.
  mixerDevice_->load(programDir_ + kMixerFile);
  VolumeControl = std::make_unique<TAudioMixer>(std::vector<MixerDevice*>{mixerDevice_.get()});
  volume_ = new VolumeControls(c_.BarVolHorz, c_.BarVolVert, c_.BarBalanceHorz, c_.BarBalanceVert, *VolumeControl,
                               *trackName_, *view_, this);
  // The view and the volume controls need each other. The view is made first, so it gets its way
  // to volume_ afterwards, as a callback.
  view_->setLineSelector([this](MixerLine line) { volume_->SelectMixerLine(line); });
  equalizer_ = new Equalizer(
      c_.EQ, [this](const std::optional<BandLevels>& levels) { controller_->setEqualizer(levels); }, this);
  Vumeter1 = std::make_unique<TVumeter>();

  // The other windows, in their order; they read the settings as they are made.
  formPlaylist_ = new TFormPlaylist(*playlist_, *adder_, *settings_, *desktop_, *chooser_, *this);
  formArtist_ = new TFormArtist();
  formSkins_ = new TFormSkins(programDir_, *settings_, *formPlaylist_);
  setAsDefault_ = new TfSetAsDefault(ClassesRoot(ClassesRoot::Folders::fromEnvironment()),
                                     ProgramDir::launcher(), this);

  skin_ = new SkinApplier(programDir_, c_, viewState_, *settings_, *desktop_, this);
  skin_->setPlaylist(&formPlaylist_->controls());
  skin_->setArtist(formArtist_->iArtist());
  switcher_ = new ViewModeSwitcher(viewState_, this);
  menu_ = new MainMenu(this, menuHandlers());
  shell_ = new MainShell(*this, MainShell::Windows{formPlaylist_, formArtist_, formSkins_}, *menu_, *chooser_,
                         WebPages::site(*settings_));
  handOff_ = new HandOffQueue(programDir_, *adder_, this);
  connect(handOff_, &HandOffQueue::bringToFront, this, [this] {
    show();
    raise();
    activateWindow();
  });

  wireDecoder();
  wireControls();
  wireWindows();
  c_.FormShaper->Loaded();
  view_->ShowTrackName(kTitle);
}

// Several lambdas here drop signal arguments that the receiver has no use for. They look up
// position_, trackPanel_ and view_ through this when the report arrives.
void TFormMain::wireDecoder() {
  connect(xaudio_, &TXaudioPlayer::NotifyPlayerState, controller_, &PlaybackController::XaudioPlayerNotifyPlayerState);
  connect(xaudio_, &TXaudioPlayer::NotifyNack, controller_, &PlaybackController::XaudioPlayerNotifyNack);
  connect(xaudio_, &TXaudioPlayer::NotifyInputPosition, this,
          [this](unsigned offset, unsigned) { position_->XaudioPlayerNotifyInputPosition(offset); });
  connect(xaudio_, &TXaudioPlayer::NotifyInputDuration, this,
          [this](unsigned d) { position_->XaudioPlayerNotifyInputDuration(d); });
  connect(xaudio_, &TXaudioPlayer::NotifyInputTimecode, this,
          [this](int h, int m, int s, int) { position_->XaudioPlayerNotifyInputTimecode(h, m, s); });
  connect(xaudio_, &TXaudioPlayer::NotifyInputName, this, [this](const QString& name) {
    // The panel takes the new name before the fields are filled, because tagFields_ was built over
    // the panel; filled first, the fields could show the previous file's tag.
    trackPanel_->XaudioPlayerNotifyInputName(name, controller_->CurrentPath());
    tagFields_->fill();
    position_->XaudioPlayerNotifyInputName();
  });
  connect(xaudio_, &TXaudioPlayer::NotifyInputTags, this,
          [this](const QString& title, const QString& artist, const QString& album) {
            // The tags are stored with the path of the started item, so that the metadata hook can
            // tell them from tags left by an earlier one. They are in place before the listeners
            // are told, and mpris_ may be null.
            decoderTags_ = {controller_->StartedPath(), title, artist, album};
            if (mpris_) mpris_->changed();
          });
  connect(xaudio_, &TXaudioPlayer::NotifyStreamTitle, this, [this](const QString& title) {
    view_->setApplicationTitle(title);
    view_->ShowTrackName(title);
  });
  connect(xaudio_, &TXaudioPlayer::NotifyInputStreamInfo, this, [this](int kbps, int hz) {
    // Whole kilohertz, by integer division: 44100 shows as 44 and 22050 as 22.
    view_->setStreamInfo(QString::number(kbps), QString::number(hz / 1000));
  });
}

void TFormMain::wireControls() {
  const auto click = [this](TClearButton* b, auto fn) { connect(b, &TClearButton::OnClick, this, fn); };
  PlaybackController* p = controller_;
  using C = PlaybackController;
  // Only the first entry names std::pair; the braced ones take their type from it, so the member
  // functions in this list must share one signature. The same holds for the toggle images further
  // down.
  for (const auto& [b, fn] : {std::pair{c_.btnPlay, &C::play}, {c_.btnPause, &C::togglePause},
                              {c_.btnStop, &C::stop}, {c_.btnNext, &C::next}, {c_.btnPrev, &C::previous}})
    connect(b, &TClearButton::OnClick, p, fn);
  click(c_.btnOpen, [this] { btnOpenClick(); });
  click(c_.btnPlaylist, [this] { btnPlaylistClick(); });
  click(c_.btnClose, [this] { btnCloseClick(); });
  click(c_.btnMinimize, [this] { shell_->btnMinimizeClick(); });
  click(c_.btnFile, [this] { btnFileClick(); });
  click(c_.btnAboutTheArtist, [this] {
    skin_->prepareArtist();
    chooser_->openModal(*formArtist_);
  });
  const std::pair<TClearButton*, ViewMode> panels[] = {
      {c_.btnMain, ViewMode::MainMenu}, {c_.btnEQ, ViewMode::EQ}, {c_.btnID3, ViewMode::ID3}, {c_.btnPrefs, ViewMode::Prefs}};
  // The mode is copied into the lambda, because the loop's binding and the panels array are gone
  // by the time of a click.
  for (const auto& [button, mode] : panels) click(button, [this, m = mode] { switcher_->panelSwitch(m); });
  click(c_.btnShrink, [this] { switcher_->shrinkToggle(); });
  // bottomLeft() is the button's last row of pixels, so one more is the first row below it: a
  // button at y 10 with a height of 20 ends at 29 and the menu opens at 30.
  click(c_.btnCorner, [this] { menu_->popupCorner(mapToGlobal(c_.btnCorner->geometry().bottomLeft() + QPoint(0, 1))); });

  connect(c_.TimeCode, &TEZLabel::OnMouseUp, this, [this] { position_->TimeCodeMouseUp(); });
  for (TSlider* bar : {c_.BarSeekHorz, c_.BarSeekVert})
    connect(bar, &TSlider::OnStopTracking, this, [this] { position_->BarSeekHorzStopTracking(); });
  // Mirrored in this direction alone: the horizontal bar follows the vertical one, and both share
  // the handler for the end of tracking.
  connect(c_.BarSeekVert, &TSlider::OnChange, this, [this] { c_.BarSeekHorz->setValue(c_.BarSeekVert->Value()); });

  for (const auto& [t, fn] : {std::pair{c_.clbStopAtEOF, &C::toggleStopAtEnd}, {c_.MMBShuffle, &C::toggleShuffle},
                              {c_.MMBRepeat, &C::toggleRepeat}})
    connect(t, &TImage::clicked, p, fn);
  // Both fade images run this same toggle, so a click on the kind already chosen also switches to
  // the other.
  const auto fadeToggle = [this] {
    viewState_.fade = viewState_.fade == FadeMode::Blend ? FadeMode::Dissolve : FadeMode::Blend;
    refreshToggles();
  };
  connect(c_.clbFade_Dissolve, &TImage::clicked, this, fadeToggle);
  connect(c_.clbFade_Blend, &TImage::clicked, this, fadeToggle);
  connect(c_.clbEQOn, &TImage::clicked, equalizer_, &Equalizer::clbEQOnClick);
  connect(equalizer_, &Equalizer::enabledChanged, this, &TFormMain::refreshToggles);
  connect(c_.btnResetEQ, &TClearButton::OnClick, equalizer_, &Equalizer::btnResetEQClick);
  // Flags reach the screen through this signal and not through the click, so a change made from
  // the menu or elsewhere repaints the images too. wireWindows() connects the same signal to the
  // menu's ticks.
  connect(controller_, &PlaybackController::flagsChanged, this, &TFormMain::refreshToggles);
  connect(controller_, &PlaybackController::playingChanged, this, &TFormMain::updateAnalyser);
  connect(c_.FFT, &AnalyzerBox::released, this, &TFormMain::FFTMouseUp);

  connect(c_.FormShaper, &TNKImageForm::mousePressed, this, &TFormMain::FormShaperMouseDown);
  connect(c_.FormShaper, &TNKImageForm::mouseMoved, this, &TFormMain::FormShaperMouseMove);
  connect(c_.FormShaper, &TNKImageForm::mouseReleased, this, &TFormMain::FormShaperMouseUp);
  connect(c_.FormShaper, &TNKImageForm::mouseDoubleClicked, switcher_, &ViewModeSwitcher::faceDoubleClick);
  // A drag ends when the player loses the focus (the release may never come).
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
    if (st == Qt::ApplicationActive)
      volume_->AppEventsActivate();
    else
      switcher_->drag.Dragging = false;
  });
}

void TFormMain::wireWindows() {
  connect(controller_, &PlaybackController::playlistFileChosen, adder_, &PlaylistController::AddMediaM3Ufile);
  connect(skin_, &SkinApplier::errorReported, this, &TFormMain::showError);
  // Completes a close that closeEvent() put off. The zero timer runs it from the event loop, after
  // the code that sent this signal has returned, rather than in the middle of it.
  connect(skin_, &SkinApplier::applyFinished, this, [this] {
    if (closePending_) QTimer::singleShot(0, this, &QWidget::close);
  });
  connect(tagFields_, &TagFields::failed, this, &TFormMain::showError);
  connect(skin_, &SkinApplier::togglesNeedRefresh, this, [this] {
    // The skin's look of the on/off image comes from running its click
    // twice: the state is kept and the equalizer applied twice.
    equalizer_->clbEQOnClick();
    equalizer_->clbEQOnClick();
    refreshToggles();
  });
  connect(skin_, &SkinApplier::PlayListChange, this, [this] {
    formPlaylist_->PlayListChange();
    view_->updateAnalyzerTimer();
  });
  connect(switcher_, &ViewModeSwitcher::applyRequested, this, &TFormMain::applySkinAgain);
  connect(formSkins_, &TFormSkins::errorReported, this, &TFormMain::showError);
  connect(formSkins_, &TFormSkins::skinChosen, this, [this](const QString& name) {
    // Both states are cleared before the skin is applied: skin_ works on the same viewState_ and
    // on the playlist's controls, and would otherwise start from what the old skin left.
    formPlaylist_->PlaylistDocked = false;
    viewState_.FadeFromPanel = false;
    skin_->ApplySkin(name, true, true);
  });
  connect(formPlaylist_, &TFormPlaylist::mainMenuRequested, menu_, &MainMenu::popup);
  connect(formPlaylist_, &TFormPlaylist::showing, skin_, &SkinApplier::preparePlaylist);
  // Read as the menu opens, because the playlist window can also be shown or hidden from
  // elsewhere, such as its button.
  connect(menu_, &MainMenu::mainMenuAboutToShow, this, [this] { menu_->setPlaylistShown(formPlaylist_->isVisible()); });
  connect(controller_, &PlaybackController::flagsChanged, this, [this] {
    menu_->setShuffle(controller_->ShuffleOn());
    menu_->setRepeat(controller_->RepeatOn());
  });
  connect(skin_, &SkinApplier::coloursChanged, this, &DialogColours::apply);
}

void TFormMain::showError(const QString& text) { view_->showError(text); }

// Remembers that the user has been told, so that FormClose() does not open a second box about the
// same trouble. The saves are still tried at close, and failures still go to stderr.
void TFormMain::tellNothingIsKept(const QString& why) {
  nothingKept_ = true;
  showError(why);
}

void TFormMain::btnOpenClick() {
  const QStringList files = chooser_->chooseMedia(this);
  // An empty list means that nothing was chosen, and the playlist stays as it is.
  if (!files.isEmpty()) adder_->AddMediaOpenDialog(files, true);
}

void TFormMain::btnPlaylistClick() { formPlaylist_->toggle(); }

void TFormMain::btnFileClick() {
  // The window has no frame, so x() and y() are also the origin of its contents and the button's
  // place can be added directly. With the window at (100, 50) and the button at (10, 20), the menu
  // opens at (163, 83).
  menu_->popup(QPoint(x() + c_.btnFile->x() + 53, y() + c_.btnFile->y() + 13));
}

// Paints the images from the state held by the controller, the equalizer and viewState_. Nothing
// is read back from the images, so repeated calls do no harm and code that changes one of these
// states just has to call this.
void TFormMain::refreshToggles() {
  const auto paintToggle = [](TImage* image, bool on) { image->showFace(on); };
  paintToggle(c_.clbStopAtEOF, controller_->StopAtEOF());
  paintToggle(c_.MMBShuffle, controller_->ShuffleOn());
  paintToggle(c_.MMBRepeat, controller_->RepeatOn());
  paintToggle(c_.clbEQOn, equalizer_->enabled());
  // The chosen fade kind shows the display picture's look, the other one
  // the down picture's: the reverse of the on/off images.
  paintToggle(c_.clbFade_Dissolve, viewState_.fade == FadeMode::Blend);
  paintToggle(c_.clbFade_Blend, viewState_.fade != FadeMode::Blend);
}

void TFormMain::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  trackName_->setOnScreen(!isMinimized());
  // The start-up part runs at the first show alone; a return from the tray or a later show merely
  // lets the ticker go on. The flag is set before FormShow(), so a further show event raised in
  // there does not start it again.
  if (!shell_->RestoringFromTray() && !shownOnce_) {
    shownOnce_ = true;
    view_->setLive();
    FormShow();
  }
}

void TFormMain::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Hidden in the tray or minimised while the music plays on: no tick until
  // the window is back, where each would wake the player for nothing. The
  // MPEG player's reports then wake it themselves, a few times a second.
  trackName_->setOnScreen(false);
}

const TrackNameDisplay& TFormMain::trackName() const { return trackName_->display(); }

bool TFormMain::analyserTimerRuns() const { return trackName_->isRunning(); }

void TFormMain::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // Checked once the move has settled rather than at every analyser tick,
  // so a corner window wakes nobody while it stays put; a window manager
  // that keeps pushing it back meets one answer a tick, as before.
  if (cornerCheck_ && awayFromItsCorner()) cornerCheck_->start();
}

// Answers false until switcher_ and skin_ exist, as a move can arrive while FormCreate() is still
// at work. It is also false while a skin is being applied: the layout moves the window itself, and
// a correction would ask for another ApplySkin() in the middle of the first.
bool TFormMain::awayFromItsCorner() const {
  return switcher_ && skin_ && !skin_->applying() && switcher_->outOfCorner(pos(), size());
}

void TFormMain::TimerAnalyzerTimer() {
  // The MPEG player's position and time, kept for this tick.
  xaudio_->takeNotifications();
  // Each box is painted here and now: an update() would post an event and
  // wake the loop a second time at every tick. Both go to the display in
  // one piece.
  StraightPaint screen;
  if (trackName_->scroll()) c_.TrackName->paintNow(screen);
  // ReadPeaks() has to succeed before LeftPeak and RightPeak are used. When it fails, or nothing
  // plays, the box keeps its last picture.
  if (controller_->IsPlaying() && Vumeter1->ReadPeaks() && c_.FFT->style() != AnalyzerBox::Style::None)
    c_.FFT->frame(AnalyzerBox::level(Vumeter1->LeftPeak, Vumeter1->RightPeak, c_.FFT->height()), screen);
}

void TFormMain::FFTMouseUp() {
  // The style is part of what decides whether the ticker is needed, so updateAnalyser() must
  // follow the change: stepping to None while an item plays ends the animation.
  c_.FFT->setStyle(AnalyzerBox::next(c_.FFT->style()));
  updateAnalyser();
}

void TFormMain::updateAnalyser() {
  // The timer wakes the player only while there is a frame to draw.
  trackName_->setAnimating(controller_->IsPlaying() && c_.FFT->style() != AnalyzerBox::Style::None);
}

void TFormMain::closeEvent(QCloseEvent* e) {
  shell_->FormCloseQuery();
  // Asked to close in the middle of a fade (between its frames): the fade
  // is cut and the close comes as soon as the layout is done.
  if (skin_->applying()) {
    // Ignoring the event keeps the window open for now. When the cut fade has finished,
    // applyFinished calls close() again, and this time applying() no longer holds it up.
    // FormCloseQuery() therefore can run twice for one close.
    e->ignore();
    closePending_ = true;
    skin_->cutFades();
    return;
  }
  FormClose();
  formPlaylist_->hide();
  formSkins_->hide();
  formArtist_->hide();
  QWidget::closeEvent(e);
  emit closed();
}

// Stops the ticker, the peak meter, playback and the decoder, then saves the playlist, the
// settings and the mixer levels. A failed save does not stop the next one; the failures are
// gathered and reported together at the end. The closed_ flag makes a second close event harmless,
// which would otherwise stop and save everything again.
void TFormMain::FormClose() {
  if (closed_) return;
  closed_ = true;
  trackName_->stop();
  Vumeter1->ClosePeakMeter();
  controller_->stop();
  xaudio_->Exit();
  QStringList failures;
  QString error;
  // Closed before a big default list came in: it is read now, so the
  // close keeps it instead of saving the empty list in its place.
  if (std::exchange(listPending_, false)) adder_->AddMediaPlaylist(false);
  settings_->beginBatch();  // every key of the close in one save, or none
  if (!adder_->saveAtClose(*settings_, &error)) failures << error;
  // Without a place to keep, the position already in stored_ is written back.
  if (const auto place = formPlaylist_->placeToKeep()) {
    stored_.PlaylistX = place->x();
    stored_.PlaylistY = place->y();
  }
  // Taken from viewState_ and not from pos(), which can be the corner the window is held in.
  stored_.X = viewState_.NormalPosition.x();
  stored_.Y = viewState_.NormalPosition.y();
  stored_.Playlist = shell_->playlistMeantVisible();
  stored_.OnTop = shell_->OnTop;
  stored_.CheckDefault = setAsDefault_->cbStartup->isChecked();
  stored_.Rep = controller_->RepeatOn();
  stored_.Shuf = controller_->ShuffleOn();
  stored_.StopAtEOF = controller_->StopAtEOF();
  stored_.PlayerMode = viewState_.mode;
  stored_.TimeCode = position_->timeMode();
  stored_.FadeSpeed = c_.eBlendRate->text();
  stored_.Fade = viewState_.fade;
  stored_.Vis = AnalyzerBox::nameOf(c_.FFT->style());
  stored_.EQEnabled = equalizer_->enabled();
  stored_.Equalizer = equalizer_->levels();
  stored_.OpenDir = chooser_->OpenDir;
  stored_.SaveDir = formPlaylist_->SaveDir;
  const bool written = stored_.writeClose(*settings_);
  // endBatch() stands first so that it runs even after a failed write; with the two tests swapped,
  // a failure would skip it and leave the batch open.
  if (!settings_->endBatch() || !written) failures << "Korvo.ini: " + settings_->lastError();
  if (!mixerDevice_->save(programDir_ + kMixerFile, &error)) failures << QString(kMixerFile) + ": " + error;
  if (failures.isEmpty()) return;
  const QString text = "Korvo could not keep everything for the next start:\n" + failures.join('\n');
  // Printed whenever something failed, because the box below is not shown in every case.
  std::fprintf(stderr, "korvo: %s\n", qPrintable(text));
  // A close the user asked for waits for them to read it; one asked for by
  // a signal (a logout, a kill) must not wait for anybody.
  if (!closeFromSignal_ && !nothingKept_) chooser_->warn(this, text);
}

void TFormMain::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Qt still counts a minimised window as visible, so both tests are needed. trackName_ is checked
  // because a change can arrive before FormCreate() has made it.
  if (e->type() == QEvent::WindowStateChange && trackName_) trackName_->setOnScreen(isVisible() && !isMinimized());
  if (e->type() == QEvent::WindowStateChange && !isMinimized()) shell_->restoredByWindowManager();
}

void TFormMain::closeFromSignal() {
  // Set before close(), since FormClose() reads it to decide whether a message may wait for the
  // user. It also holds if a running fade puts the close off.
  closeFromSignal_ = true;
  close();
}

void TFormMain::WMHandOff(const QString& song) { handOff_->WMHandOff(song); }

void TFormMain::dragEnterEvent(QDragEnterEvent* e) {
  // Accepts whatever carries addresses; dropEvent() decides what can be played.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  // The first item alone counts: of three dropped files the first is played, and if it is not a
  // local file of a supported kind, nothing happens, whatever the others are.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  const QString path = urls.first().toLocalFile();
  if (EngineRegistry::IsSupportedMedia(path)) controller_->PlayPath(path);
}

void TFormMain::applySkinAgain(bool rememberPosition) {
  skin_->ApplySkin(formSkins_->skinName(), false, rememberPosition);
}

void TFormMain::FormShaperMouseDown(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::RightButton) {
    // The drag is ended before the menu opens, because the menu can take the mouse release that
    // would have ended it, and the window would then follow the pointer.
    switcher_->drag.Dragging = false;
    menu_->popup(QPoint(x() + at.x() + 54, y() + at.y()));
    return;
  }
  switcher_->press(at, pos(), formPlaylist_->dragView());
}

void TFormMain::FormShaperMouseMove(QMouseEvent* e) {
  // No button is tested here: whether the move drags the window is left to switcher_, whose
  // Dragging flag a right press or the loss of focus clears.
  switcher_->dragWindow(*this, e->position().toPoint(), *formPlaylist_);
}

void TFormMain::FormShaperMouseUp(QMouseEvent*) { switcher_->release(pos()); }

