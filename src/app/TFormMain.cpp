#include "app/TFormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "audio/AudioSystem.h"
#include "mediainfo/TrackPanel.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "playback/EngineTable.h"
#include "playback/PlaybackController.h"
#include "playback/SongPosition.h"
#include "playback/xaudio/TXaudioPlayer.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace {
const char kTitle[] = "Korvo Multimedia Player";
}

TFormMain::TFormMain(QString programDir, QString firstArgument, QWidget* parent)
    : QWidget(parent), programDir_(std::move(programDir)), firstArgument_(std::move(firstArgument)) {
  FormCreate();
}

TFormMain::~TFormMain() = default;

void TFormMain::FormCreate() {
  checkDefaultPending_ = true;
  setAcceptDrops(true);
  restoringFromTray_ = false;
  settings_ = std::make_unique<IniFile>(programDir_ + "Korvo.ini");
  state_.HasCommandLineArgument = !firstArgument_.isEmpty();

  playlist_ = new PlaylistModel(this);
  xaudio_ = new TXaudioPlayer(AudioSystem::instance().mixer(), this);
  controller_ = new PlaybackController(state_, *playlist_, *xaudio_, *settings_, *this, this);
  adder_ = new PlaylistController(state_, *playlist_, *this, programDir_, this);
  controller_->setPlaylistController(adder_);
  adder_->setPlayback(controller_);
  position_ = std::make_unique<SongPosition>(state_, *this, *xaudio_, *controller_);
  trackPanel_ = std::make_unique<TrackPanel>(*this);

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
    position_->XaudioPlayerNotifyInputName();
  });
  connect(xaudio_, &TXaudioPlayer::NotifyInputStreamInfo, this, [this](int kbps, int hz) {
    setStreamInfo(QString::number(kbps), QString::number(hz / 1000));
  });

  buildPlainFace();
  connect(playlist_, &PlaylistModel::listChanged, this, &TFormMain::refreshList);
  connect(playlist_, &PlaylistModel::selectionChanged, this, [this] {
    if (list_->currentRow() != playlist_->selectedIndex()) list_->setCurrentRow(playlist_->selectedIndex());
  });
}

void TFormMain::buildPlainFace() {
  setWindowTitle(kTitle);
  auto* v = new QVBoxLayout(this);
  trackName_ = new QLabel(kTitle, this);
  v->addWidget(trackName_);
  auto* info = new QHBoxLayout();
  timeCode_ = new QPushButton(this);
  timeCode_->setFlat(true);
  timeCode_->setObjectName("TimeCode");
  timeCode_->setMinimumWidth(110);
  connect(timeCode_, &QPushButton::clicked, this, [this] { position_->TimeCodeMouseUp(); });
  info->addWidget(timeCode_);
  info->addStretch();
  kbps_ = new QLabel("0", this);
  khz_ = new QLabel("0", this);
  info->addWidget(kbps_);
  info->addWidget(new QLabel("kbps", this));
  info->addWidget(khz_);
  info->addWidget(new QLabel("kHz", this));
  v->addLayout(info);
  barSeekHorz_ = new QSlider(Qt::Horizontal, this);
  barSeekHorz_->setObjectName("BarSeekHorz");
  connect(barSeekHorz_, &QSlider::sliderReleased, this, [this] { position_->BarSeekHorzStopTracking(); });
  v->addWidget(barSeekHorz_);
  auto* buttons = new QHBoxLayout();
  const auto add = [&](const char* name, const char* text, auto fn) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, fn);
    buttons->addWidget(b);
  };
  add("btnPrev", "|<", [this] { controller_->btnPrevClick(); });
  add("btnPlay", ">", [this] { controller_->btnPlayClick(); });
  add("btnPause", "||", [this] { controller_->btnPauseClick(); });
  add("btnStop", "[]", [this] { controller_->btnStopClick(); });
  add("btnNext", ">|", [this] { controller_->btnNextClick(); });
  add("btnOpen", "Open", [this] { btnOpenClick(); });
  v->addLayout(buttons);
  list_ = new QListWidget(this);
  list_->setObjectName("Playlist");
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row == playlist_->selectedIndex()) return;
    playlist_->setSelectedIndex(row);
    adder_->PlaylistClick();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { adder_->PlayListDblClick(); });
  v->addWidget(list_);
  resize(420, 320);
}

void TFormMain::refreshList() {
  list_->setUpdatesEnabled(false);
  list_->clear();
  list_->addItems(playlist_->Playlist());
  list_->setCurrentRow(playlist_->selectedIndex());
  list_->setUpdatesEnabled(true);
}

void TFormMain::btnOpenClick() {
  state_.AppendMode = false;
  const QString filter =
      "All Supported Types (*.mp3 *.mp2 *.mp1 *.m3u *.pls *.cda *.wav *.mid *.vqf *.mod *.mdz *.s3m *.xm *.itz *.it "
      "*.zip *.rar *.umx);;Playlists (*.m3u *.pls);;MPEG Audio (*.mp3 *.mp2 *.mp1)";
  const QStringList files = QFileDialog::getOpenFileNames(this, QString(), openDir_, filter);
  if (files.isEmpty()) return;
  openDir_ = QFileInfo(files.first()).absolutePath();
  adder_->AddMediaOpenDialog(files, true);
}

void TFormMain::applyEqualizer() {
  // The equalizer panel sends its levels here; until it exists the
  // decoder runs flat.
  xaudio_->SetCodecEqualizer(std::nullopt);
  xaudio_->GetCodecEqualizer();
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
  const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  state_.AppendMode = false;
  applyEqualizer();

  stored_ = StoredSettings::read(*settings_);
  state_.LastStream = stored_.LastStream;
  state_.RepeatOn = stored_.Rep;
  state_.ShuffleOn = stored_.Shuf;
  state_.StopAtEOF = stored_.StopAtEOF;
  position_->setTimeMode(stored_.TimeCode);
  openDir_ = stored_.OpenDir;
  position_->resetTexts();
  setTimeCodeCaption(position_->timeMode() == QLatin1String("Elapsed") ? position_->elapsedText()
                                                                       : position_->remainingText());

  const QString arg = firstArgument_.toLower();
  if (!arg.contains(QLatin1String(".m3u")) && !arg.contains(QLatin1String(".pls"))) {
    state_.PlaylistFile = stored_.m3u;
    if (!state_.PlaylistFile.isEmpty()) adder_->AddMediaPlaylist(false);
  }

  const int x = stored_.X.value_or(work.right() / 2 - width() / 2);
  const int y = stored_.Y.value_or(work.bottom() / 2 - height() / 2);
  move(x, y);
  stored_.X = x;
  stored_.Y = y;
  raise();
  activateWindow();
  checkDefaultPending_ = false;
  if (!firstArgument_.isEmpty()) controller_->PlayPath(firstArgument_);
}

void TFormMain::closeEvent(QCloseEvent* e) {
  FormClose();
  QWidget::closeEvent(e);
}

void TFormMain::FormClose() {
  if (closed_) return;
  closed_ = true;
  controller_->btnStopClick();
  xaudio_->Exit();

  if (state_.PlaylistFile == QLatin1String(PlaylistController::kDefaultList)) {
    adder_->savePlaylist(adder_->defaultListPath(), nullptr);
    settings_->writeString("Properties", "m3u", PlaylistController::kDefaultList);
  } else {
    settings_->writeString("Properties", "m3u", state_.PlaylistFile);
  }

  stored_.X = pos().x();
  stored_.Y = pos().y();
  stored_.Rep = state_.RepeatOn;
  stored_.Shuf = state_.ShuffleOn;
  stored_.StopAtEOF = state_.StopAtEOF;
  stored_.TimeCode = position_->timeMode();
  stored_.OpenDir = openDir_;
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

void TFormMain::setApplicationTitle(const QString& title) {
  setWindowTitle(title);
}
void TFormMain::ShowTrackName(const QString& text) { trackName_->setText(text); }
void TFormMain::setSeekMaximum(int max) { barSeekHorz_->setMaximum(max); }
void TFormMain::setSeekPosition(int value) {
  if (!barSeekHorz_->isSliderDown()) barSeekHorz_->setValue(value);
}
int TFormMain::seekPosition() const { return barSeekHorz_->value(); }
int TFormMain::seekMaximum() const { return barSeekHorz_->maximum(); }
void TFormMain::setStreamInfo(const QString& kbps, const QString& khz) {
  kbps_->setText(kbps);
  khz_->setText(khz);
}
void TFormMain::setTimeCodeCaption(const QString& caption) { timeCode_->setText(caption); }
