#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/AudioSource.h"

// The software mixer: destination 0 "Master" with the connections
// "Wave Out" (MPEG, VQF, modules, WAV), "MIDI" and "CD Audio". Each has a
// volume per channel on 0..65535 and a mute switch; "Wave Out" carries a
// peak meter on 0..32767.
//
// Note on threads: sources are added and controls changed on the UI
// thread; render() runs on the output's thread and takes no lock, allocates
// nothing and does no I/O.
class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr size_t kMaxRenderFrames = 8192;
  static constexpr int kMaxSources = 8;

  struct Control {
    std::atomic<uint16_t> left{65535};
    std::atomic<uint16_t> right{65535};
    std::atomic<bool> mute{false};
  };

  Mixer();

  // The source lives as long as the mixer. Returns nullptr when all slots
  // are taken.
  AudioSource* addSource(MixerLine line, size_t bufferFrames);

  static QString destinationName() { return QStringLiteral("Master"); }
  static QStringList lineNames() { return {QStringLiteral("Wave Out"), QStringLiteral("MIDI"), QStringLiteral("CD Audio")}; }

  Control& master() { return master_; }
  Control& line(MixerLine l) { return lines_[size_t(l)]; }

  // Highest absolute sample level on "Wave Out" since the last call, 0..32767.
  int takeWaveOutPeak() { return peak_.exchange(0, std::memory_order_acq_rel); }

  // Fills frames (interleaved stereo) with the mix; count <= kMaxRenderFrames.
  void render(float* out, size_t count) noexcept;

 private:
  std::array<std::unique_ptr<AudioSource>, kMaxSources> sources_;
  std::atomic<int> sourceCount_{0};
  std::mutex addMutex_;  // serialises addSource only; render never takes it
  Control master_;
  std::array<Control, 3> lines_;
  std::atomic<int> peak_{0};
  std::vector<float> scratch_;
};
