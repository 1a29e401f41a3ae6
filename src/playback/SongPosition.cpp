#include "playback/SongPosition.h"

#include "playback/PlaybackController.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerState.h"
#include "playback/PlayerView.h"
#include "playback/xaudio/XaudioCommands.h"

SongPosition::SongPosition(PlayerState& state, PlayerView& view, XaudioCommands& xaudio, PlaybackController& controller)
    : s_(state), view_(view), xaudio_(xaudio), controller_(controller) {
  resetTexts();
}

void SongPosition::setTimeMode(const QString& mode) {
  mode_ = mode == QLatin1String("Remaining") ? mode : QStringLiteral("Elapsed");
}

void SongPosition::resetTexts() {
  remaining_ = "-" + QString::fromLatin1(kDurationTextLabel);
  elapsed_ = QStringLiteral(" 00:00:00");
}

QString SongPosition::hms(unsigned total) {
  return QString::asprintf("%.2u:%.2u:%.2u", total / 3600, (total % 3600) / 60, total % 60);
}

void SongPosition::XaudioPlayerNotifyInputPosition(unsigned offset) { view_.setSeekPosition(int(offset)); }

void SongPosition::XaudioPlayerNotifyInputDuration(unsigned duration) {
  durationSeconds_ = duration;
  durationText_ = hms(duration);
}

void SongPosition::XaudioPlayerNotifyInputName() {
  if (mode_ == QLatin1String("Remaining")) view_.setTimeCodeCaption("-" + QString::fromLatin1(kDurationTextLabel));
  remaining_ = "-" + durationText_;
}

void SongPosition::XaudioPlayerNotifyInputTimecode(int hours, int minutes, int seconds) {
  elapsed_ = QString::asprintf(" %.2d:%.2d:%.2d", hours, minutes, seconds);
  if (mode_ == QLatin1String("Elapsed")) view_.setTimeCodeCaption(elapsed_);
  // Past the reported duration (a stream without one) there is nothing
  // left to count down: show zero rather than wrapped digits.
  const long long r = std::max(0LL, (long long)durationSeconds_ - (hours * 3600LL + minutes * 60LL + seconds));
  remaining_ = "-" + hms(unsigned(r));
  if (mode_ == QLatin1String("Remaining")) view_.setTimeCodeCaption(remaining_);
}

void SongPosition::TimeCodeMouseUp() {
  if (mode_ == QLatin1String("Elapsed")) {
    view_.setTimeCodeCaption(remaining_);
    mode_ = QStringLiteral("Remaining");
  } else {
    view_.setTimeCodeCaption(elapsed_);
    mode_ = QStringLiteral("Elapsed");
  }
}

void SongPosition::BarSeekHorzStopTracking() {
  const int value = view_.seekPosition();
  const int max = view_.seekMaximum();
  if (value == max) {
    view_.setSeekPosition(0);
    controller_.TrackFinished();
    return;
  }
  if (s_.EngineKind == QLatin1String("MPEG")) {
    xaudio_.InputSeek(unsigned(std::max(0, value)), unsigned(std::max(1, max)));
  } else if (s_.EngineKind == QLatin1String("VQF")) {
    view_.setSeekPosition(0);
  } else if (PlaybackEngine* e = controller_.engine(s_.EngineKind)) {
    e->seek(value);
  }
}
