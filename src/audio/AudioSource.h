#pragma once

#include <atomic>
#include <cstdint>

#include "audio/RingBuffer.h"

enum class MixerLine { WaveOut = 0, Midi = 1, CdAudio = 2 };

// One engine's input to the mixer. Note on threads: the engine's decoder
// thread is the producer (write, requestFlush, waitFlushed, setActive); the
// output's thread is the consumer (Mixer::render). The mixer owns every
// source for its whole life, so a source never dies under the callback.
class AudioSource {
 public:
  AudioSource(MixerLine line, size_t bufferFrames) : line_(line), ring_(bufferFrames) {}

  MixerLine line() const { return line_.load(std::memory_order_acquire); }
  // A player whose items play on different lines (wave and MIDI files)
  // moves its source between them; the next render uses the new line.
  void setLine(MixerLine line) { line_.store(line, std::memory_order_release); }
  RingBuffer& ring() { return ring_; }

  // While inactive the mixer leaves the buffered frames where they are
  // (pause keeps its place).
  void setActive(bool on) { active_.store(on, std::memory_order_release); }
  bool active() const { return active_.load(std::memory_order_acquire); }

  // Asks the consumer to drop everything buffered; waitFlushed() returns
  // once it has (or after timeoutMs, false). The producer must not write in
  // between, or the new frames would be dropped too.
  void requestFlush() { flush_.store(true, std::memory_order_release); }
  bool flushPending() const { return flush_.load(std::memory_order_acquire); }
  bool waitFlushed(int timeoutMs);
  // Producer side: drops what is buffered and waits for the consumer to
  // have done so (at most timeoutMs; a time-out is said on stderr). Returns
  // the consumed count what is heard next is counted from. An output that
  // has stopped pulling (a lost device) leaves the flush pending, and the
  // producer writes nothing while flushPending(), since the consumer would
  // drop the new frames with the old ones. Only the producer writes the
  // ring: when it holds nothing there is nothing to drop, and no waiting.
  uint64_t dropBuffered(int timeoutMs = 500);

  // Frames the mixer has taken from this source since it was made: what has
  // been heard, but for the output's latency (Mixer::outputLatencyFrames).
  // Engines derive the play position from it.
  uint64_t consumedFrames() const { return consumed_.load(std::memory_order_acquire); }

  // Consumer side only.
  size_t pull(float* frames, size_t count);

 private:
  std::atomic<MixerLine> line_;
  RingBuffer ring_;
  std::atomic<bool> active_{false};
  std::atomic<bool> flush_{false};
  std::atomic<uint64_t> consumed_{0};
};
