#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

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

  // A control's full level: unity gain.
  static constexpr uint16_t kFullScale = 65535;

  struct Control {
    std::atomic<uint16_t> left{kFullScale};
    std::atomic<uint16_t> right{kFullScale};
    std::atomic<bool> mute{false};
  };

  Mixer();

  // The volume law: the level's cube. A volume bar is heard as even steps
  // of loudness this way (half-way is -18 dB, a quarter -36 dB), where a
  // straight line would do nearly everything in its last quarter; 65535 is
  // exactly unity, so a full-volume mix is bit-exact, and 0 is silence.
  static float gainOf(uint16_t level) {
    const float x = float(level) / float(kFullScale);
    return x * x * x;
  }

  // A new input on line. Null when all kMaxSources slots are taken, with
  // *error saying so. The owner gives it back with removeSource when it is
  // done with it (its producer thread stopped).
  AudioSource* addSource(MixerLine line, size_t bufferFrames, QString* error = nullptr);
  // Waits out a render that may be reading the source, then frees its slot.
  void removeSource(AudioSource* source);
  int sourceCount() const;

  static QString destinationName() { return QStringLiteral("Master"); }
  static QStringList lineNames() { return {QStringLiteral("Wave Out"), QStringLiteral("MIDI"), QStringLiteral("CD Audio")}; }

  Control& master() { return master_; }
  Control& line(MixerLine l) { return lines_[size_t(l)]; }

  // "Wave Out"'s highest absolute sample level, per channel, 0..32767
  // (after its volume, before the master and the device).
  struct Peaks {
    int left, right;
  };
  // Frames of the mix made so far, counted from the first render.
  uint64_t framesMixed() const noexcept { return framesMixed_.load(std::memory_order_acquire); }
  // How far what the output has taken runs ahead of what is heard: the
  // frames it holds in its device and sound-server buffers (0 for an
  // output that writes what it takes at once). Set by the output when it
  // opens; read by engines that time what the listener sees to what the
  // listener hears (a station's titles).
  void setOutputLatencyFrames(size_t frames) noexcept {
    outputLatency_.store(uint32_t(std::min<size_t>(frames, kRate * 10)), std::memory_order_release);
  }
  size_t outputLatencyFrames() const noexcept { return outputLatency_.load(std::memory_order_acquire); }
  // The highest levels of the renders that made any of the mix's frames
  // [from, to). Each render is kept as one stretch and the last
  // kPeakStretches / 2 are looked at: an output mixes its buffer in a burst
  // ahead of playing it, and a meter reading at its own pace takes the
  // part of a burst that plays while it reads. UI thread.
  Peaks waveOutPeaks(uint64_t from, uint64_t to) const noexcept;
  static constexpr size_t kPeakStretches = 64;

  // The fewest frames any playing source has buffered (SIZE_MAX when none
  // plays): an output that renders faster than real time waits for its
  // players rather than mixing silence into a gap. Output's thread only.
  size_t bufferedFrames() noexcept;
  // Fills frames (interleaved stereo) with the mix; count <= kMaxRenderFrames.
  void render(float* out, size_t count) noexcept;
  // The mix as 16-bit samples: clipped at full scale, rounded to the nearest.
  static void toPcm16(const float* in, int16_t* out, size_t samples) noexcept;

 private:
  // A slot is Live while render may read it; removeSource marks it
  // Retiring, waits until no render that could have seen it Live is still
  // running (renderSeq_ is odd inside a render), and only then frees it.
  enum SlotState : int { Free, Live, Retiring };
  struct Slot {
    std::unique_ptr<AudioSource> source;
    std::atomic<int> state{Free};
  };
  std::array<Slot, kMaxSources> slots_;
  std::atomic<uint64_t> renderSeq_{0};
  std::atomic<uint32_t> outputLatency_{0};
  std::mutex slotMutex_;  // serialises adding and removing; render never takes it
  Control master_;
  std::array<Control, 3> lines_;
  // The peaks by render, written by render() alone: renders_ counts the
  // stretches written and is stored after each, so a reader sees whole ones.
  struct Stretch {
    std::atomic<uint64_t> begin{0}, end{0};
    std::atomic<int> left{0}, right{0};
  };
  std::array<Stretch, kPeakStretches> stretches_;
  std::atomic<uint64_t> renders_{0};
  std::atomic<uint64_t> framesMixed_{0};
  // Each source is pulled into this a slice at a time: a slice the size of
  // a whole device buffer would only keep more memory resident.
  static constexpr size_t kSliceFrames = 1024;
  std::array<float, kSliceFrames * kChannels> scratch_{};
};
