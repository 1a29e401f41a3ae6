#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

class Mixer;

// The peak meter of the "Wave Out" line: what is really played there
// (after the line's volume, before the master and the device), read as
// 0 … 182 a channel. UI thread only.
class TVumeter {
 public:
  using Clock = std::chrono::steady_clock;

  int LeftPeak = 100;
  int RightPeak = 100;

  // Opens the meter on mixer; the message to show when there is none
  // ("No Wave Devices to open"), else "".
  QString OpenPeakMeter(Mixer* mixer);
  void ClosePeakMeter() { mixer_ = nullptr; }
  // The peaks of the mix that has played since the last read; false (peaks
  // kept) when not open. The output mixes a whole device buffer (a tenth of
  // a second) at once, ahead of playing it: the meter takes it at the
  // clock's pace, a read's worth at a time, so each read of the analyser's
  // tick shows its own part of it. A read that finds nothing new mixed
  // keeps the last peaks rather than falling to silence.
  bool ReadPeaks() { return ReadPeaks(Clock::now()); }
  bool ReadPeaks(Clock::time_point now);

  // How far behind the mix the meter may fall (a stall, the first read)
  // before it jumps to the newest frames: more than a device buffer and a
  // tick.
  static constexpr uint64_t kMostBehindFrames = 8192;

 private:
  Mixer* mixer_ = nullptr;
  uint64_t shown_ = 0;  // the mix's frames the meter has shown
  std::optional<Clock::time_point> lastRead_;
};
