#include "sound/TVumeter.h"

#include <cstdlib>

#include "audio/Mixer.h"

QString TVumeter::OpenPeakMeter(Mixer* mixer) {
  mixer_ = mixer;
  return mixer_ ? QString() : QStringLiteral("No Wave Devices to open");
}

bool TVumeter::ReadPeaks() {
  if (!mixer_) return false;
  const Mixer::Peaks p = mixer_->takeWaveOutPeaks();
  // 32767 / 180 = 182 at full scale; "Wave Out" always has two channels.
  LeftPeak = std::abs(p.left) / 180;
  RightPeak = std::abs(p.right) / 180;
  return true;
}
