#pragma once

#include <QString>

class Mixer;

// The peak meter of the "Wave Out" line: what is really played there
// (after the line's volume, before the master and the device), read as
// 0 … 182 a channel. UI thread only.
class TVumeter {
 public:
  int LeftPeak = 100;
  int RightPeak = 100;

  // Opens the meter on mixer; the message to show when there is none
  // ("No Wave Devices to open"), else "".
  QString OpenPeakMeter(Mixer* mixer);
  void ClosePeakMeter() { mixer_ = nullptr; }
  // The peaks since the last read; false (peaks kept) when not open.
  bool ReadPeaks();

 private:
  Mixer* mixer_ = nullptr;
};
