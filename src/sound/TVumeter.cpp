#include "sound/TVumeter.h"

#include <algorithm>

#include "audio/Mixer.h"

QString TVumeter::OpenPeakMeter(Mixer* mixer) {
  mixer_ = mixer;
  shown_ = 0;
  lastRead_.reset();
  return mixer_ ? QString() : QStringLiteral("No Wave Devices to open");
}

bool TVumeter::ReadPeaks(Clock::time_point now) {
  if (!mixer_) return false;
  const uint64_t mixed = mixer_->framesMixed();
  // Fallen too far behind (the first read, a stalled window): the newest
  // frames. A mixer opened afresh counts from nothing again.
  if (mixed > kMostBehindFrames) shown_ = std::max(shown_, mixed - kMostBehindFrames);
  shown_ = std::min(shown_, mixed);
  // What has played since the last read, as far as it has been mixed.
  uint64_t upTo = mixed;
  if (lastRead_) {
    const int64_t us =
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::microseconds>(now - *lastRead_).count());
    upTo = std::min<uint64_t>(mixed, shown_ + uint64_t(us) * Mixer::kRate / 1'000'000);
  }
  lastRead_ = now;
  if (upTo <= shown_) return true;
  const Mixer::Peaks p = mixer_->waveOutPeaks(shown_, upTo);
  shown_ = upTo;
  // 32767 / 180 = 182 at full scale; "Wave Out" always has two channels.
  LeftPeak = p.left / 180;
  RightPeak = p.right / 180;
  return true;
}
