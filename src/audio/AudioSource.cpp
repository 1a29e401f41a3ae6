/*
 * Carries a flush across threads: the producer raises a flag and polls it, and the consumer's next
 * pull empties the ring and lowers it.
 */
#include "audio/AudioSource.h"

#include <chrono>
#include <cstdio>
#include <thread>

bool AudioSource::waitFlushed(int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (flush_.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

uint64_t AudioSource::dropBuffered(int timeoutMs) {
  if (ring_.availableFrames() > 0) {
    requestFlush();
    if (!waitFlushed(timeoutMs)) std::fprintf(stderr, "korvo: the sound output did not take a flush in time\n");
  }
  return consumedFrames();
}

size_t AudioSource::pull(float* frames, size_t count) {
  // Comes before the active check, so a paused source still takes a flush.
  if (flush_.load(std::memory_order_acquire)) {
    ring_.discard();
    // Lowered only after the discard, since the producer may write as soon as it sees false.
    flush_.store(false, std::memory_order_release);
  }
  if (!active()) return 0;
  const size_t n = ring_.read(frames, count);
  // Discarded frames are not counted: 300 read and 200 dropped leave 300.
  consumed_.fetch_add(n, std::memory_order_acq_rel);
  return n;
}
