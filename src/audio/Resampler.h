#pragma once

#include <soxr.h>

#include <vector>

// Interleaved stereo float from an input's own rate to the mixer's, with
// libsoxr's high quality. Not thread-safe: the decoding thread owns it.
class Resampler {
 public:
  // The input rates taken, from the slowest voice recorders to the fastest
  // studio rates: each call's output is sized by the ratio, so a file that
  // claims 1 Hz would ask for 44 100 frames out for every frame in.
  static constexpr double kMinInputRate = 1000;
  static constexpr double kMaxInputRate = 768000;

  explicit Resampler(double inputRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // False when the rate is out of range, libsoxr refused it or is not there: the input would
  // play at the wrong speed, so it must not play at all.
  bool ok() const { return soxr_ != nullptr; }
  // Replaces out with what frames of input give.
  void process(const float* in, size_t frames, std::vector<float>& out);
  // Replaces out with the filter's tail, at the end of the input.
  void drain(std::vector<float>& out);
  // Forgets the input so far (after a seek).
  void clear();

 private:
  const struct SoxrApi* api_ = nullptr;
  soxr_t soxr_ = nullptr;
  double ratio_;
};
