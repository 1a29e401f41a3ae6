#include "playback/PlaybackController.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/IniFile.h"
#include "playback/EngineTable.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerView.h"
#include "playback/xaudio/XaudioCommands.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistModel.h"

PlaybackController::PlaybackController(PlayerState& state, PlaylistModel& playlist, XaudioCommands& xaudio,
                                       IniFile& settings, PlayerView& view, QObject* parent)
    : QObject(parent), s_(state), playlist_(playlist), xaudio_(xaudio), settings_(settings), view_(view) {}

void PlaybackController::PlayPath(const QString& path) {
  btnStopClick();
  const QString kind = EngineTable::kindFor(path);
  if (kind == QLatin1String("PLAYLIST")) {
    if (adder_) adder_->AddMediaM3Ufile(path);
    return;
  }
  const bool url = PlaylistModel::isUrl(path);
  if (!url && !QFileInfo::exists(path)) {
    view_.setApplicationTitle(missingFileText(path));
    view_.ShowTrackName(missingFileText(path));
    return;
  }
  s_.IsPlaying = true;
  playlist_.setSelectedIndex(playlist_.NavigationIndex());
  s_.CurrentExt = EngineTable::extensionOf(path);

  if (kind == QLatin1String("MPEG")) {
    s_.EngineKind = kind;
    view_.setApplicationTitle(path);
    view_.ShowTrackName(path);
    xaudio_.InputOpen(path);
    view_.setSeekMaximum(400);
    xaudio_.Play();
  } else if (PlaybackEngine* e = engines_.value(kind)) {
    if (kind == QLatin1String("VQF")) btnStopClick();
    s_.EngineKind = kind;
    view_.setTimeCodeCaption(QStringLiteral("00:00"));
    if (e->start(path) && kind != QLatin1String("VQF")) view_.setSeekMaximum(e->seekMaximum());
  }
  view_.SelectMixerLine(s_.EngineKind);
  const QString shown = url ? path : PlaylistModel::fileNamePart(path);
  view_.setApplicationTitle(shown);
  view_.ShowTrackName(shown);
  settings_.writeString("Properties", "LastStream", path);
}

void PlaybackController::btnStopClick() {
  s_.IsPlaying = false;
  view_.repaintAnalyser();
  view_.setSeekPosition(0);
  view_.setStreamInfo(QStringLiteral("0"), QStringLiteral("0"));
  xaudio_.Stop();
  xaudio_.Stop();
  xaudio_.OutputClose();
  xaudio_.OutputClose();
  if (s_.EngineKind != QLatin1String("MPEG"))
    if (PlaybackEngine* e = engines_.value(s_.EngineKind)) e->stop();
}

void PlaybackController::btnPlayClick() {
  s_.IsPlaying = true;
  if (s_.IsPaused) {
    if (s_.EngineKind == QLatin1String("MPEG"))
      xaudio_.Play();
    else if (PlaybackEngine* e = engines_.value(s_.EngineKind))
      e->resume();
  } else {
    PlayPath(s_.CurrentPath);
  }
  s_.IsPaused = false;
}

void PlaybackController::btnPauseClick() {
  const bool mod = s_.EngineKind == QLatin1String("MODPLAYER");
  PlaybackEngine* e = s_.EngineKind == QLatin1String("MPEG") ? nullptr : engines_.value(s_.EngineKind);
  if (s_.IsPaused) {
    s_.IsPlaying = true;
    if (!mod) {
      if (s_.EngineKind == QLatin1String("MPEG"))
        xaudio_.Play();
      else if (e)
        e->resume();
    }
    s_.IsPaused = false;
  } else {
    s_.IsPlaying = false;
    s_.IsPaused = true;
    if (!mod) {
      if (s_.EngineKind == QLatin1String("MPEG"))
        xaudio_.Pause();
      else if (e)
        e->pause();
    }
  }
  // Modules cannot be paused: for them the command only clears IsPlaying.
  if (mod) s_.IsPaused = false;
}

void PlaybackController::goTo(int index) {
  playlist_.setNavigationIndex(index);
  s_.CurrentPath = playlist_.path(index);
  PlayPath(s_.CurrentPath);
}

void PlaybackController::btnNextClick() {
  const int n = playlist_.count();
  if (n == 0) return;
  const int i = playlist_.NavigationIndex();
  goTo(s_.ShuffleOn ? int(QRandomGenerator::global()->bounded(n)) : (i < n - 1 ? i + 1 : 0));
}

void PlaybackController::btnPrevClick() {
  const int n = playlist_.count();
  if (n == 0) return;
  const int i = playlist_.NavigationIndex();
  goTo(s_.ShuffleOn ? int(QRandomGenerator::global()->bounded(n)) : (i <= 0 ? n - 1 : i - 1));
}

void PlaybackController::TrackFinished() {
  if (s_.StopAtEOF) {
    btnStopClick();
  } else if (s_.RepeatOn) {
    xaudio_.Stop();
    xaudio_.Play();
  } else {
    btnNextClick();
  }
}

void PlaybackController::clbStopatEOFClick() {
  s_.StopAtEOF = !s_.StopAtEOF;
  emit flagsChanged();
}

void PlaybackController::MMBShuffleClick() {
  s_.ShuffleOn = !s_.ShuffleOn;
  emit flagsChanged();
}

void PlaybackController::MMBRepeatClick() {
  s_.RepeatOn = !s_.RepeatOn;
  emit flagsChanged();
}

void PlaybackController::XaudioPlayerNotifyPlayerState(int state) {
  if (state == 0)
    xaudio_.InputSeek(0, 1);
  else if (state == 3)
    TrackFinished();
}

void PlaybackController::XaudioPlayerNotifyNack(int command) {
  QString text;
  if (command == 3)
    text = QStringLiteral("Cannot Play Stream");
  else if (command == 7)
    text = QStringLiteral("Cannot Open Input");
  else
    return;
  xaudio_.Stop();
  const QString last = settings_.readString("Properties", "LastStream", QString());
  view_.ShowTrackName(last.isEmpty() ? QStringLiteral("Korvo Multimedia Player") : text);
}
