#include "playback/SongPosition.h"

#include <algorithm>

#include "playback/PlaybackController.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerView.h"

SongPosition::SongPosition(PlayerView& view, PlaybackController& controller, QObject* parent)
    : QObject(parent), view_(view), controller_(controller) {
  resetTexts();
  TimerSongPos.setInterval(500);
  connect(&TimerSongPos, &QTimer::timeout, this, &SongPosition::TimerSongPosTimer);
  // An engine that reports its own position (MPEG) has nothing for the
  // tick to do, and an idle tick would still wake the player twice a
  // second all through its play.
  connect(&controller_, &PlaybackController::engineKindChanged, this, &SongPosition::followEngine);
  followEngine(controller_.engineKind());
}

void SongPosition::followEngine(EngineKind kind) {
  if (EngineRegistry::describe(kind).positionByTimer)
    TimerSongPos.start();
  else
    TimerSongPos.stop();
}

TimeMode SongPosition::timeModeFromText(const QString& text) {
  return text == QLatin1String("Remaining") ? TimeMode::Remaining : TimeMode::Elapsed;
}

QString SongPosition::textOf(TimeMode mode) {
  return mode == TimeMode::Remaining ? QStringLiteral("Remaining") : QStringLiteral("Elapsed");
}

void SongPosition::resetTexts() {
  remaining_ = "-" + QString::fromLatin1(kDurationTextLabel);
  elapsed_ = QStringLiteral(" 00:00:00");
}

QString SongPosition::hms(unsigned total) {
  return QString::asprintf("%.2u:%.2u:%.2u", total / 3600, (total % 3600) / 60, total % 60);
}

unsigned SongPosition::itemLengthSeconds() const {
  // Until the MPEG player has reported the new item's duration, the one
  // kept is the last item's.
  if (controller_.mpegIsCurrent()) return durationOf_ == controller_.StartedPath() ? durationSeconds_ : 0;
  const PlaybackEngine* e = controller_.engine(controller_.engineKind());
  return e ? unsigned(std::max(0, e->lengthSeconds())) : 0;
}

long long SongPosition::itemElapsedMs() const {
  if (controller_.mpegIsCurrent()) {
    // The MPEG player's last timecode, " hh:mm:ss".
    long long seconds = 0;
    for (const QString& part : elapsed_.trimmed().split(':')) seconds = seconds * 60 + part.toLongLong();
    return seconds * 1000;
  }
  const PlaybackEngine* e = controller_.engine(controller_.engineKind());
  return e ? e->elapsedMs() : 0;
}

void SongPosition::XaudioPlayerNotifyInputPosition(unsigned offset) {
  if (!controller_.mpegIsCurrent()) return;
  view_.setSeekPosition(int(offset));
}

void SongPosition::XaudioPlayerNotifyInputDuration(unsigned duration) {
  durationSeconds_ = duration;
  durationText_ = hms(duration);
  durationOf_ = controller_.StartedPath();
  emit durationKnown();
}

void SongPosition::XaudioPlayerNotifyInputName() {
  if (mode_ == TimeMode::Remaining) view_.setTimeCodeCaption("-" + QString::fromLatin1(kDurationTextLabel));
  remaining_ = "-" + durationText_;
}

void SongPosition::XaudioPlayerNotifyInputTimecode(int hours, int minutes, int seconds) {
  if (!controller_.mpegIsCurrent()) return;
  elapsed_ = QString::asprintf(" %.2d:%.2d:%.2d", hours, minutes, seconds);
  if (mode_ == TimeMode::Elapsed) view_.setTimeCodeCaption(elapsed_);
  // Past the reported duration (a stream without one) there is nothing
  // left to count down: show zero rather than wrapped digits.
  const long long r = std::max(0LL, (long long)durationSeconds_ - (hours * 3600LL + minutes * 60LL + seconds));
  remaining_ = "-" + hms(unsigned(r));
  if (mode_ == TimeMode::Remaining) view_.setTimeCodeCaption(remaining_);
}

void SongPosition::TimeCodeMouseUp() {
  mode_ = mode_ == TimeMode::Elapsed ? TimeMode::Remaining : TimeMode::Elapsed;
  view_.setTimeCodeCaption(shownText());
}

void SongPosition::TimerSongPosTimer() {
  PlaybackEngine* e = controller_.engine(controller_.engineKind());
  if (!e || !EngineRegistry::describe(e->kind()).positionByTimer) return;
  view_.setSeekPosition(e->position());
  const int elapsed = e->elapsedSeconds();
  if (elapsed >= 0) {
    // Minutes and seconds of the item; both texts are kept so a click on
    // the display shows the other at once.
    const int left = std::max(0, e->lengthSeconds() - elapsed);
    elapsed_ = QString::asprintf("%.2d:%.2d", elapsed / 60, elapsed % 60);
    remaining_ = "-" + QString::asprintf("%.2d:%.2d", left / 60, left % 60);
    view_.setTimeCodeCaption(shownText());
  }
  if (!e->takeEnd()) return;
  if (const QString why = e->endError(); !why.isEmpty())
    controller_.itemBroke("Cannot Play " + EngineRegistry::fileNamePart(controller_.CurrentPath()) + ": " + why);
  else
    controller_.TrackFinished();
}

void SongPosition::BarSeekHorzStopTracking() {
  const int value = view_.seekPosition();
  if (value == view_.seekMaximum()) {
    view_.setSeekPosition(0);
    controller_.TrackFinished();
    return;
  }
  PlaybackEngine* e = controller_.engine(controller_.engineKind());
  if (!e) return;
  // An engine without a seek bar takes the bar back to its start.
  if (!EngineRegistry::describe(e->kind()).seekable) {
    view_.setSeekPosition(0);
    return;
  }
  e->seek(value);
  // Where the bar was let go; an MPEG player's timecode comes later.
  if (const int max = view_.seekMaximum(); max > 0) emit seeked(1000LL * itemLengthSeconds() * value / max);
}
