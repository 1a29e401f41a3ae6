#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/Mixer.h"

// Listening to what players put into a mixer, and comparing it with what
// another program made of the same input.
namespace listening {

// A mixer drained by a thread several times faster than real time, keeping
// what it renders.
struct Pump {
  Mixer mixer;
  std::atomic<bool> on{true};
  std::mutex m;
  std::vector<int16_t> heard;  // interleaved stereo
  std::thread t;
  explicit Pump(int speed = 12) {
    t = std::thread([this, speed] {
      const size_t chunk = size_t(88 * speed);
      std::vector<float> buf(chunk * 2);
      int waited = 0;
      while (on) {
        // A player slower than the pump (under a sanitizer) is waited for,
        // so what is heard has no gaps; one that has ended or stalled is
        // not waited for long.
        if (mixer.bufferedFrames() < chunk && waited < 100) {
          ++waited;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        waited = 0;
        mixer.render(buf.data(), buf.size() / 2);
        {
          std::lock_guard<std::mutex> lock(m);
          for (float f : buf) heard.push_back(int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~Pump() {
    on = false;
    t.join();
  }
  size_t frames() {
    std::lock_guard<std::mutex> lock(m);
    return heard.size() / 2;
  }
  std::vector<int16_t> take() {
    std::lock_guard<std::mutex> lock(m);
    return heard;
  }
};

inline std::vector<double> mono(const std::vector<int16_t>& s, size_t maxFrames) {
  std::vector<double> out(std::min(maxFrames, s.size() / 2));
  for (size_t i = 0; i < out.size(); ++i) out[i] = (double(s[i * 2]) + s[i * 2 + 1]) / 2;
  return out;
}

inline size_t firstAudible(const std::vector<double>& m) {
  size_t i = 0;
  while (i < m.size() && std::fabs(m[i]) < 64) ++i;
  return i;
}

// The best correlation of n samples of a and b, aligned on their first
// audible sample and a lag around it.
inline double correlation(const std::vector<double>& a, const std::vector<double>& b, size_t n) {
  const size_t a0 = firstAudible(a), b0 = firstAudible(b);
  double best = -1;
  for (int lag = -16; lag <= 16; ++lag) {
    const long ai = long(a0) + lag;
    if (ai < 0 || size_t(ai) + n > a.size() || b0 + n > b.size()) continue;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
      const double x = a[size_t(ai) + i], y = b[b0 + i];
      ab += x * y;
      aa += x * x;
      bb += y * y;
    }
    if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

}  // namespace listening
