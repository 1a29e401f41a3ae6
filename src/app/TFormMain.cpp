#include "app/TFormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "audio/AudioSystem.h"
#include "controls/TClearButton.h"
#include "controls/TEZLabel.h"
#include "controls/TImage.h"
#include "controls/TRDText.h"
#include "controls/TSlider.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "playback/EngineTable.h"
#include "playback/PlaybackController.h"
#include "playback/SongPosition.h"
#include "playback/xaudio/TXaudioPlayer.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TFormPlaylist.h"
#include "playlist/TURLEntryForm.h"
#include "skin/TFormSkins.h"
#include "skin/TNKImageForm.h"
#include "skin/ViewModes.h"
#include "ui/TFader.h"

namespace {
const char kTitle[] = "Korvo Multimedia Player";
const char kOpenFilter[] =
    "All Supported Types (*.mp3 *.mp2 *.mp1 *.m3u *.pls *.cda *.wav *.mid *.vqf *.mod *.mdz *.s3m *.xm *.itz *.it "
    "*.zip *.rar *.umx);;Playlists (*.m3u *.pls);;MPEG Audio (*.mp3 *.mp2 *.mp1);;VQF Audio (*.vqf);;CD Audio "
    "(*.cda);;WAV Files (*.wav);;MIDI Files (*.mid);;ProTracker Modules (*.mod);;Zipped Modules (*.mdz);;"
    "ScreamTracker Modules (*.s3m);;FastTracker Modules (*.xm);;Zipped IT Module (*.itz);;Impulse Tracker "
    "Modules (*.it);;Other Tracked Modules (*.zip *.rar *.umx)";
}  // namespace

TFormMain::TFormMain(QString programDir, QString firstArgument, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      programDir_(std::move(programDir)),
      firstArgument_(std::move(firstArgument)) {
  FormCreate();
}

TFormMain::~TFormMain() {
  delete formPlaylist_;
  delete formSkins_;
  delete formArtist_;
}

void TFormMain::FormCreate() {
  checkDefaultPending_ = true;
  setAcceptDrops(true);
  setWindowTitle(kTitle);
  restoringFromTray_ = false;
  settings_ = std::make_unique<IniFile>(programDir_ + "Korvo.ini");

  c_ = MainControls::create(this);
  playlist_ = new PlaylistModel(this);
  xaudio_ = new TXaudioPlayer(AudioSystem::instance().mixer(), this);
  controller_ = new PlaybackController(state_, *playlist_, *xaudio_, *settings_, *this, this);
  adder_ = new PlaylistController(state_, *playlist_, *this, programDir_, this);
  controller_->setPlaylistController(adder_);
  adder_->setPlayback(controller_);
  position_ = std::make_unique<SongPosition>(state_, *this, *xaudio_, *controller_);
  trackPanel_ = std::make_unique<TrackPanel>(*this);

  // The other windows, in their order; they read the settings as they are made.
  formPlaylist_ = new TFormPlaylist(*playlist_, *adder_, state_, *settings_);
  formArtist_ = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
  formArtist_->setWindowTitle("About the Artist");
  iArtist_ = TNKImageForm::forSkin(formArtist_, "iArtist");
  iArtist_->Loaded();
  connect(iArtist_, &TNKImageForm::mousePressed, formArtist_, &QWidget::hide);
  formSkins_ = new TFormSkins(programDir_, *settings_);
  urlForm_ = new TURLEntryForm(this);

  skin_ = std::make_unique<SkinApplier>(programDir_, c_, view_, *settings_);
  skin_->setPlaylist(&formPlaylist_->controls());
  skin_->setArtist(iArtist_);
  skin_->WorkArea = [this] { return workArea(); };
  skin_->ReportError = [this](const QString& t) { showError(t); };
  skin_->RefreshToggles = [this] { refreshToggles(); };
  skin_->FadeOutPhase = [this] {
    if (!view_.FadeFromPanel) return;
    if (view_.FadeMode == QLatin1String("Dissolve")) c_.Fader->Dissolve();
    else if (view_.FadeMode == QLatin1String("Blend")) c_.Fader->Blend();
  };
  skin_->FadeInPhase = [this] {
    if (!view_.FadeFromPanel) return;
    if (view_.FadeMode == QLatin1String("Dissolve")) c_.Fader->ReverseDissolve();
    else if (view_.FadeMode == QLatin1String("Blend")) c_.Fader->ReverseBlend();
  };
  switcher_ = std::make_unique<ViewModeSwitcher>(view_);
  switcher_->apply = [this](bool remember) { applySkinAgain(remember); };
  skin_->PlayListChange = [this] {
    formPlaylist_->PlayListChange();
    updateAnalyzerTimer();
  };
  formSkins_->applySkin = [this](const QString& name) {
    formPlaylist_->PlaylistDocked = false;
    view_.FadeFromPanel = false;
    return skin_->ApplySkin(name, true, true);
  };
  formSkins_->reportError = [this](const QString& t) { showError(t); };
  formPlaylist_->workArea = [this] { return workArea(); };
  formPlaylist_->mainWindowRect = [this] { return frameGeometry(); };
  formPlaylist_->chooseFiles = [this](bool playlists) { return chooseFiles(playlists); };
  formPlaylist_->chooseDirectory = [this] {
    return QFileDialog::getExistingDirectory(formPlaylist_, "Select Directory", openDir_);
  };
  formPlaylist_->popupMainMenu = [this](QPoint at) { popupMenu_->popup(at); };

  wireControls();
  c_.FormShaper->Loaded();
  ShowTrackName(kTitle);
  trackName_.OffsetX = c_.TrackName->width();

  timerAnalyzer_ = new QTimer(this);
  timerAnalyzer_->setInterval(54);
  connect(timerAnalyzer_, &QTimer::timeout, this, &TFormMain::TimerAnalyzerTimer);
}

void TFormMain::wireControls() {
  connect(xaudio_, &TXaudioPlayer::NotifyPlayerState, controller_, &PlaybackController::XaudioPlayerNotifyPlayerState);
  connect(xaudio_, &TXaudioPlayer::NotifyNack, controller_, &PlaybackController::XaudioPlayerNotifyNack);
  connect(xaudio_, &TXaudioPlayer::NotifyInputPosition, this,
          [this](unsigned offset, unsigned) { position_->XaudioPlayerNotifyInputPosition(offset); });
  connect(xaudio_, &TXaudioPlayer::NotifyInputDuration, this,
          [this](unsigned d) { position_->XaudioPlayerNotifyInputDuration(d); });
  connect(xaudio_, &TXaudioPlayer::NotifyInputTimecode, this,
          [this](int h, int m, int s, int) { position_->XaudioPlayerNotifyInputTimecode(h, m, s); });
  connect(xaudio_, &TXaudioPlayer::NotifyInputName, this, [this](const QString& name) {
    trackPanel_->XaudioPlayerNotifyInputName(name, state_.CurrentPath);
    fillTagFields();
    position_->XaudioPlayerNotifyInputName();
  });
  connect(xaudio_, &TXaudioPlayer::NotifyInputStreamInfo, this, [this](int kbps, int hz) {
    setStreamInfo(QString::number(kbps), QString::number(hz / 1000));
  });

  const auto click = [this](TClearButton* b, auto fn) { connect(b, &TClearButton::OnClick, this, fn); };
  click(c_.btnPlay, [this] { controller_->btnPlayClick(); });
  click(c_.btnPause, [this] { controller_->btnPauseClick(); });
  click(c_.btnStop, [this] { controller_->btnStopClick(); });
  click(c_.btnNext, [this] { controller_->btnNextClick(); });
  click(c_.btnPrev, [this] { controller_->btnPrevClick(); });
  click(c_.btnOpen, [this] { btnOpenClick(); });
  click(c_.btnPlaylist, [this] { btnPlaylistClick(); });
  click(c_.btnClose, [this] { close(); });
  click(c_.btnMinimize, [this] { showMinimized(); });
  click(c_.btnFile, [this] { popupMenu_->popup(mapToGlobal(c_.btnFile->geometry().bottomLeft())); });
  click(c_.btnAboutTheArtist, [this] {
    formArtist_->show();
    formArtist_->raise();
  });
  click(c_.CLBSaveTag, [this] {
    trackPanel_->eTitle = c_.eTitle->text();
    trackPanel_->eArtist = c_.eArtist->text();
    trackPanel_->eAlbum = c_.eAlbum->text();
    trackPanel_->eYear = c_.eYear->text();
    trackPanel_->eComments = c_.eComments->text();
    trackPanel_->eGenre = c_.eGenre->text();
    QString error;
    if (!trackPanel_->CLBSaveTagClick(&error)) showError(error);
  });
  click(c_.CLBRemoveTag, [this] {
    QString error;
    const bool ok = trackPanel_->CLBRemoveTagClick(&error);
    for (QLineEdit* e : c_.tagFields()) e->clear();
    if (!ok) showError(error);
  });
  click(c_.btnMain, [this] { switcher_->panelSwitch("Main_Menu"); });
  click(c_.btnEQ, [this] { switcher_->panelSwitch("EQ"); });
  click(c_.btnID3, [this] { switcher_->panelSwitch("ID3"); });
  click(c_.btnPrefs, [this] { switcher_->panelSwitch("Prefs"); });
  click(c_.btnShrink, [this] { switcher_->shrinkToggle(); });
  click(c_.btnCorner, [this] {
    pmCorner_->popup(mapToGlobal(QPoint(c_.btnCorner->x(), c_.btnCorner->y() + c_.btnCorner->height())));
  });

  connect(c_.TimeCode, &TEZLabel::OnMouseUp, this, [this] { position_->TimeCodeMouseUp(); });
  connect(c_.BarSeekHorz, &TSlider::OnStopTracking, this, [this] { position_->BarSeekHorzStopTracking(); });
  connect(c_.BarSeekVert, &TSlider::OnStopTracking, this, [this] { position_->BarSeekHorzStopTracking(); });
  connect(c_.BarSeekVert, &TSlider::OnChange, this, [this] { c_.BarSeekHorz->setValue(c_.BarSeekVert->Value()); });
  // Volume and balance act on the "Wave Out" line until the mixer panel
  // with its line selection arrives; the bars show what the line holds.
  for (TSlider* bar : {c_.BarVolHorz, c_.BarVolVert, c_.BarBalanceHorz, c_.BarBalanceVert})
    connect(bar, &TSlider::OnChange, this, [this, bar] {
      const bool vol = bar == c_.BarVolHorz || bar == c_.BarVolVert;
      TSlider* twin = vol ? (bar == c_.BarVolHorz ? c_.BarVolVert : c_.BarVolHorz)
                          : (bar == c_.BarBalanceHorz ? c_.BarBalanceVert : c_.BarBalanceHorz);
      if (twin->Value() != bar->Value()) twin->setValue(bar->Value());
      applyWaveOutVolume();
    });

  connect(c_.clbStopAtEOF, &TImage::clicked, this, [this] { controller_->clbStopatEOFClick(); });
  connect(c_.MMBShuffle, &TImage::clicked, this, [this] { controller_->MMBShuffleClick(); });
  connect(c_.MMBRepeat, &TImage::clicked, this, [this] { controller_->MMBRepeatClick(); });
  const auto fadeToggle = [this] {
    view_.FadeMode = view_.FadeMode == QLatin1String("Blend") ? QStringLiteral("Dissolve") : QStringLiteral("Blend");
    refreshToggles();
  };
  connect(c_.clbFade_Dissolve, &TImage::clicked, this, fadeToggle);
  connect(c_.clbFade_Blend, &TImage::clicked, this, fadeToggle);
  connect(c_.clbEQOn, &TImage::clicked, this, [this] {
    stored_.EQEnabled = !stored_.EQEnabled;
    refreshToggles();
  });
  connect(controller_, &PlaybackController::flagsChanged, this, &TFormMain::refreshToggles);

  connect(c_.FormShaper, &TNKImageForm::mousePressed, this, &TFormMain::FormShaperMouseDown);
  connect(c_.FormShaper, &TNKImageForm::mouseMoved, this, &TFormMain::FormShaperMouseMove);
  connect(c_.FormShaper, &TNKImageForm::mouseReleased, this, &TFormMain::FormShaperMouseUp);
  connect(c_.FormShaper, &TNKImageForm::mouseDoubleClicked, this, [this] { switcher_->faceDoubleClick(); });
  connect(c_.eBlendRate, &QLineEdit::textChanged, this, &TFormMain::eBlendRateChange);
  // A drag ends when the player loses the focus (the release may never come).
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
    if (st != Qt::ApplicationActive) switcher_->drag.Dragging = false;
  });
  c_.eBlendRate->installEventFilter(this);

  pmCorner_ = new QMenu(this);
  pmCorner_->addAction("Top Left", this, [this] { switcher_->cornerSwitch("Top_Left"); });
  pmCorner_->addAction("Top Right", this, [this] { switcher_->cornerSwitch("Top_Right"); });
  pmCorner_->addAction("Bottom Left", this, [this] { switcher_->cornerSwitch("Bot_Left"); });
  pmCorner_->addAction("Bottom Right", this, [this] { switcher_->cornerSwitch("Bot_Right"); });

  popupMenu_ = new QMenu(this);
  popupMenu_->addAction("&Play", this, [this] { controller_->btnPlayClick(); });
  popupMenu_->addAction("P&ause", this, [this] { controller_->btnPauseClick(); });
  popupMenu_->addAction("&Stop", this, [this] { controller_->btnStopClick(); });
  popupMenu_->addAction("&Next Track", this, [this] { controller_->btnNextClick(); });
  popupMenu_->addAction("P&revious Track", this, [this] { controller_->btnPrevClick(); });
  popupMenu_->addSeparator();
  popupMenu_->addAction("&Open File...", this, [this] { btnOpenClick(); });
  popupMenu_->addAction("Open &URL...", this, [this] {
    state_.AppendMode = false;
    urlForm_->exec();
  });
  popupMenu_->addAction("Playlis&t", this, [this] { btnPlaylistClick(); });
  QMenu* viewMenu = popupMenu_->addMenu("&View Mode");
  viewMenu->addAction("&Main Menu", this, [this] { switcher_->panelSwitch("Main_Menu"); });
  viewMenu->addAction("&EQ Menu", this, [this] { switcher_->panelSwitch("EQ"); });
  viewMenu->addAction("&ID3 Menu", this, [this] { switcher_->panelSwitch("ID3"); });
  viewMenu->addAction("&Prefs. Menu", this, [this] { switcher_->panelSwitch("Prefs"); });
  viewMenu->addSeparator();
  viewMenu->addAction("&Small Mode", this, [this] { switcher_->smallSwitch(); });
  viewMenu->addAction("Top &Left", this, [this] { switcher_->cornerSwitch("Top_Left"); });
  viewMenu->addAction("&Top Right", this, [this] { switcher_->cornerSwitch("Top_Right"); });
  viewMenu->addAction("&Bottom Left", this, [this] { switcher_->cornerSwitch("Bot_Left"); });
  viewMenu->addAction("Bottom &Right", this, [this] { switcher_->cornerSwitch("Bot_Right"); });
  popupMenu_->addAction("&Skins...", this, [this] {
    formSkins_->show();
    formSkins_->raise();
  });
  popupMenu_->addSeparator();
  popupMenu_->addAction("E&xit", this, [this] { close(); });
  connect(urlForm_, &TURLEntryForm::OkButtonClick, this,
          [this](const QString& text) { adder_->AddMediaUrl(text, !state_.AppendMode); });
}

QRect TFormMain::workArea() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TFormMain::showError(const QString& text) {
  // Never modal: a message must not hold up playback or a close request.
  auto* box = new QMessageBox(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

QStringList TFormMain::chooseFiles(bool playlistsOnly) {
  const QStringList files =
      playlistsOnly ? QStringList{QFileDialog::getOpenFileName(this, QString(), openDir_, "Playlists (*.m3u *.pls)")}
                    : QFileDialog::getOpenFileNames(this, QString(), openDir_, kOpenFilter);
  if (!files.isEmpty() && !files.first().isEmpty()) openDir_ = QFileInfo(files.first()).absolutePath();
  return files.first().isEmpty() ? QStringList() : files;
}

void TFormMain::btnOpenClick() {
  state_.AppendMode = false;
  const QStringList files = chooseFiles(false);
  if (!files.isEmpty()) adder_->AddMediaOpenDialog(files, true);
}

void TFormMain::btnPlaylistClick() { formPlaylist_->toggle(); }

void TFormMain::applyEqualizer() {
  // The equalizer panel sends its levels here; until it exists the
  // decoder runs flat.
  xaudio_->SetCodecEqualizer(std::nullopt);
  xaudio_->GetCodecEqualizer();
}

void TFormMain::paintToggle(QWidget* image, bool on) {
  static_cast<TImage*>(image)->setPicture(skin_->cut(image->geometry(), on));
}

void TFormMain::refreshToggles() {
  paintToggle(c_.clbStopAtEOF, state_.StopAtEOF);
  paintToggle(c_.MMBShuffle, state_.ShuffleOn);
  paintToggle(c_.MMBRepeat, state_.RepeatOn);
  paintToggle(c_.clbEQOn, stored_.EQEnabled);
  // The chosen fade kind shows the display picture's look, the other one
  // the down picture's: the reverse of the on/off images.
  paintToggle(c_.clbFade_Dissolve, view_.FadeMode == QLatin1String("Blend"));
  paintToggle(c_.clbFade_Blend, view_.FadeMode != QLatin1String("Blend"));
}

void TFormMain::fillTagFields() {
  c_.eFileName->setText(trackPanel_->eFileName);
  c_.eTitle->setText(trackPanel_->eTitle);
  c_.eArtist->setText(trackPanel_->eArtist);
  c_.eAlbum->setText(trackPanel_->eAlbum);
  c_.eYear->setText(trackPanel_->eYear);
  c_.eComments->setText(trackPanel_->eComments);
  c_.eGenre->setText(trackPanel_->eGenre);
}

void TFormMain::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!restoringFromTray_ && !shownOnce_) {
    shownOnce_ = true;
    FormShow();
  }
}

void TFormMain::FormShow() {
  xaudio_->Stop();
  xaudio_->OutputClose();
  const QRect work = workArea();
  view_.workArea = work;
  state_.AppendMode = false;
  applyEqualizer();

  stored_ = StoredSettings::read(*settings_);
  view_.ViewMode = stored_.PlayerMode;
  view_.FadeFromPanel = false;
  view_.FadeMode = stored_.FadeMode;
  state_.LastStream = stored_.LastStream;
  state_.RepeatOn = stored_.Rep;
  state_.ShuffleOn = stored_.Shuf;
  state_.StopAtEOF = stored_.StopAtEOF;
  position_->setTimeMode(stored_.TimeCode);
  c_.eBlendRate->setText(stored_.FadeSpeed);
  c_.Fader->setBlendRate(stored_.fadeRate());
  c_.Fader->setDisolvRate(stored_.fadeRate());
  openDir_ = stored_.OpenDir;
  formPlaylist_->SaveDir = stored_.SaveDir;
  position_->resetTexts();
  setTimeCodeCaption(position_->timeMode() == QLatin1String("Elapsed") ? position_->elapsedText()
                                                                       : position_->remainingText());

  const QString arg = firstArgument_.toLower();
  if (!arg.contains(QLatin1String(".m3u")) && !arg.contains(QLatin1String(".pls"))) {
    state_.PlaylistFile = stored_.m3u;
    if (!state_.PlaylistFile.isEmpty()) adder_->AddMediaPlaylist(false);
  }

  // A skin that is gone would leave the window without a face: say so, and
  // start with "Default" (or any skin there is) instead.
  QString skinName = formSkins_->skinName();
  if (!QFileInfo(skin_->skinDirFor(skinName) + "skin.ini").isFile()) {
    QStringList candidates = TFormSkins::listSkins(programDir_);
    candidates.prepend(QStringLiteral("Default"));
    for (const QString& c : candidates)
      if (SkinApplier::isSafeSkinName(c) && QFileInfo(skin_->skinDirFor(c) + "skin.ini").isFile()) {
        showError(SkinApplier::kMissingSkin);
        skinName = c;
        formSkins_->setSkinName(c);
        break;
      }
  }
  // The default place centres the window: take the size the skin will give
  // it, since it has no size of its own before.
  QSize face = size();
  if (const ViewModeRow* row = ViewModes::find(view_.ViewMode)) {
    const QSize s = QImageReader(skin_->skinDirFor(skinName) + row->display).size();
    if (s.isValid()) face = s;
  }
  const int x = stored_.X.value_or((work.left() + work.width()) / 2 - face.width() / 2);
  const int y = stored_.Y.value_or((work.top() + work.height()) / 2 - face.height() / 2);
  move(x, y);
  // Kept even when the skin cannot be applied, so close never writes a
  // position the window never had.
  view_.NormalPosition = pos();
  skin_->ApplySkin(skinName, true, true);
  const Mixer::Control& wave = AudioSystem::instance().mixer().line(MixerLine::WaveOut);
  c_.BarVolHorz->setValue(std::max<int>(wave.left, wave.right));
  if (stored_.Playlist) btnPlaylistClick();
  raise();
  activateWindow();
  checkDefaultPending_ = false;
  if (!firstArgument_.isEmpty()) controller_->PlayPath(firstArgument_);
}

void TFormMain::updateAnalyzerTimer() {
  // The timer runs only while it has work: a name wider than its box
  // scrolls (one that fits stands still at the left), a corner window is
  // kept in its corner; an idle player is not woken 18 times a second.
  const bool scroll = c_.TrackName->textWidth() > c_.TrackName->width() || !ViewModeSwitcher::IsNotCornerMode(view_.ViewMode);
  if (c_.TrackName->textWidth() <= c_.TrackName->width() && trackName_.TrackNameScrolling) {
    trackName_.OffsetX = 0;
    c_.TrackName->setOffsetX(0);
  }
  if (scroll && !timerAnalyzer_->isActive())
    timerAnalyzer_->start();
  else if (!scroll && timerAnalyzer_->isActive())
    timerAnalyzer_->stop();
}

void TFormMain::TimerAnalyzerTimer() {
  // A corner window that was moved away goes back to its corner.
  if (switcher_->outOfCorner(pos(), size())) applySkinAgain(false);
  if (c_.TrackName->textWidth() <= c_.TrackName->width()) return;
  trackName_.scrollStep(c_.TrackName->textWidth(), c_.TrackName->width());
  c_.TrackName->setOffsetX(trackName_.OffsetX);
}

void TFormMain::closeEvent(QCloseEvent* e) {
  FormClose();
  formPlaylist_->hide();
  formSkins_->hide();
  formArtist_->hide();
  QWidget::closeEvent(e);
}

void TFormMain::FormClose() {
  if (closed_) return;
  closed_ = true;
  timerAnalyzer_->stop();
  controller_->btnStopClick();
  xaudio_->Exit();

  if (state_.PlaylistFile == QLatin1String(PlaylistController::kDefaultList)) {
    adder_->savePlaylist(adder_->defaultListPath(), nullptr);
    settings_->writeString("Properties", "m3u", PlaylistController::kDefaultList);
  } else {
    settings_->writeString("Properties", "m3u", state_.PlaylistFile);
  }

  if (formPlaylist_->isVisible() || !formPlaylist_->pos().isNull()) {
    stored_.PlaylistX = formPlaylist_->x();
    stored_.PlaylistY = formPlaylist_->y();
  }
  stored_.X = view_.NormalPosition.x();
  stored_.Y = view_.NormalPosition.y();
  stored_.Playlist = formPlaylist_->isVisible();
  stored_.Rep = state_.RepeatOn;
  stored_.Shuf = state_.ShuffleOn;
  stored_.StopAtEOF = state_.StopAtEOF;
  stored_.PlayerMode = view_.ViewMode;
  stored_.TimeCode = position_->timeMode();
  stored_.FadeSpeed = c_.eBlendRate->text();
  stored_.FadeMode = view_.FadeMode;
  stored_.OpenDir = openDir_;
  stored_.SaveDir = formPlaylist_->SaveDir;
  stored_.writeClose(*settings_);
}

void TFormMain::WMHandOff() {
  const QString file = SingleInstance::handOffFile(programDir_);
  if (!QFileInfo::exists(file)) return;
  const QString song = IniFile(file).readString("FileToPlay", "Song", "song");
  if (PlaylistFile::isPlaylistExtension(song)) {
    adder_->AddMediaOpenDialog({song}, true);
    return;
  }
  controller_->PlayPath(song);
  QFile::remove(file);
  show();
  raise();
  activateWindow();
}

void TFormMain::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  const QString path = urls.first().toLocalFile();
  if (EngineTable::IsSupportedMedia(path)) controller_->PlayPath(path);
}

void TFormMain::setApplicationTitle(const QString& title) { setWindowTitle(title); }

void TFormMain::ShowTrackName(const QString& text) {
  trackName_.ShowTrackName(text);
  c_.TrackName->setText({text});
  c_.TrackName1->setText(text);
  if (shownOnce_) updateAnalyzerTimer();
}

void TFormMain::setSeekMaximum(int max) {
  c_.BarSeekHorz->setMaxValue(max);
  c_.BarSeekVert->setMaxValue(max);
}

void TFormMain::setSeekPosition(int value) {
  // While the user holds a seek bar the decoder's reports do not move it.
  if (c_.BarSeekHorz->Tracking() || c_.BarSeekVert->Tracking()) return;
  c_.BarSeekHorz->setValue(value);
  c_.BarSeekVert->setValue(value);
}

int TFormMain::seekPosition() const { return c_.BarSeekHorz->Value(); }
int TFormMain::seekMaximum() const { return c_.BarSeekHorz->MaxValue(); }

void TFormMain::setStreamInfo(const QString& kbps, const QString& khz) {
  c_.Kbps->setCaption(kbps);
  c_.Khz->setCaption(khz);
}

void TFormMain::setTimeCodeCaption(const QString& caption) { c_.TimeCode->setCaption(caption); }

void TFormMain::applyWaveOutVolume() {
  const int v = c_.BarVolHorz->Value(), b = c_.BarBalanceHorz->Value();
  Mixer::Control& line = AudioSystem::instance().mixer().line(MixerLine::WaveOut);
  line.left = uint16_t(v * std::min(100 - b, 50) / 50);
  line.right = uint16_t(v * std::min(b, 50) / 50);
}

void TFormMain::applySkinAgain(bool rememberPosition) {
  skin_->ApplySkin(formSkins_->skinName(), false, rememberPosition);
}

ViewModeSwitcher::Playlist TFormMain::playlistState() const {
  return {formPlaylist_->isVisible(), formPlaylist_->PlaylistDocked, formPlaylist_->pos(), formPlaylist_->size()};
}

void TFormMain::FormShaperMouseDown(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::RightButton) {
    switcher_->drag.Dragging = false;
    popupMenu_->popup(QPoint(x() + at.x() + 54, y() + at.y()));
    return;
  }
  switcher_->press(at, pos(), playlistState());
}

void TFormMain::FormShaperMouseMove(QMouseEvent* e) {
  if (!switcher_->drag.Dragging) return;
  QPoint w = pos();
  ViewModeSwitcher::Playlist p = playlistState();
  const bool wasDocked = p.docked;
  switcher_->move(e->position().toPoint(), w, size(), p);
  move(w);
  formPlaylist_->PlaylistDocked = p.docked;
  if (wasDocked || p.docked) formPlaylist_->move(p.pos);
}

void TFormMain::FormShaperMouseUp(QMouseEvent*) { switcher_->release(pos()); }

void TFormMain::eBlendRateChange() {
  const QString text = c_.eBlendRate->text();
  if (text.trimmed().isEmpty()) return c_.eBlendRate->setText("0");
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return;  // other characters: wait until it is a number again
  if (v >= 256) return c_.eBlendRate->setText("255");
  if (v < 0) return c_.eBlendRate->setText("0");
  c_.Fader->setBlendRate(v);
  c_.Fader->setDisolvRate(v);
}

bool TFormMain::eventFilter(QObject* o, QEvent* e) {
  if (o == c_.eBlendRate && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    const int v = c_.eBlendRate->text().trimmed().toInt();
    if (key == Qt::Key_Up) c_.eBlendRate->setText(QString::number(v + 1));
    if (key == Qt::Key_Down) c_.eBlendRate->setText(QString::number(v - 1));
  }
  return QWidget::eventFilter(o, e);
}
