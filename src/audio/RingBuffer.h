#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

// Lock-free single-producer single-consumer ring of interleaved stereo float
// frames. The producer is an engine's decoder thread, the consumer the audio
// device's callback. Neither side allocates or blocks.
class RingBuffer {
 public:
  static constexpr int kChannels = 2;

  // Capacity is rounded up to a power of two frames.
  explicit RingBuffer(size_t minFrames) {
    size_t cap = 1;
    while (cap < minFrames) cap <<= 1;
    capacity_ = cap;
    span_.store(cap, std::memory_order_relaxed);
    // calloc hands a ring this large fresh zero pages that become resident
    // only as frames are written, so an engine that never plays costs no
    // memory for its buffer.
    data_.reset(static_cast<float*>(std::calloc(cap * kChannels, sizeof(float))));
    if (!data_) throw std::bad_alloc();
  }

  // The frames in use: the whole ring unless setSpan() asked for less.
  size_t capacityFrames() const { return span_.load(std::memory_order_relaxed); }

  // Producer side.
  // Uses only the first `frames` (rounded up to a power of two, at most the
  // whole ring) from now on; the pages after them are never touched. Only
  // while nothing is buffered, or a flush will drop all of it.
  void setSpan(size_t frames) {
    size_t span = 1;
    while (span < frames && span < capacity_) span <<= 1;
    span_.store(span, std::memory_order_relaxed);
  }
  size_t freeFrames() const {
    return capacityFrames() - (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
  }
  size_t write(const float* frames, size_t count) {
    const uint64_t w = write_.load(std::memory_order_relaxed);
    const uint64_t r = read_.load(std::memory_order_acquire);
    const size_t span = capacityFrames();
    const size_t n = std::min<size_t>(count, span - size_t(w - r));
    for (size_t i = 0; i < n; ++i) {
      const size_t at = size_t((w + i) & (span - 1)) * kChannels;
      data_[at] = frames[i * kChannels];
      data_[at + 1] = frames[i * kChannels + 1];
    }
    write_.store(w + n, std::memory_order_release);
    return n;
  }

  // Consumer side.
  size_t availableFrames() const {
    return size_t(write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
  }
  size_t read(float* frames, size_t count) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    // The span a producer set came before the frames it wrote after.
    const uint64_t w = write_.load(std::memory_order_acquire);
    const size_t span = capacityFrames();
    const size_t n = std::min<size_t>(count, size_t(w - r));
    for (size_t i = 0; i < n; ++i) {
      const size_t at = size_t((r + i) & (span - 1)) * kChannels;
      frames[i * kChannels] = data_[at];
      frames[i * kChannels + 1] = data_[at + 1];
    }
    read_.store(r + n, std::memory_order_release);
    return n;
  }
  // Consumer side: throws away everything buffered so far.
  void discard() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

 private:
  size_t capacity_ = 0;
  std::atomic<size_t> span_{0};
  struct Free {
    void operator()(float* p) const { std::free(p); }
  };
  std::unique_ptr<float[], Free> data_;
  std::atomic<uint64_t> write_{0};
  std::atomic<uint64_t> read_{0};
};
