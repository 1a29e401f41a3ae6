#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {
// 65535 is exactly unity, so a full-volume mix is bit-exact.
inline float gainOf(const Mixer::Control& c, bool right) {
  if (c.mute.load(std::memory_order_relaxed)) return 0.0f;
  const uint16_t v = right ? c.right.load(std::memory_order_relaxed) : c.left.load(std::memory_order_relaxed);
  return float(v) / 65535.0f;
}
}  // namespace

Mixer::Mixer() : scratch_(kMaxRenderFrames * kChannels) {}

AudioSource* Mixer::addSource(MixerLine line, size_t bufferFrames) {
  std::lock_guard<std::mutex> lock(addMutex_);
  const int n = sourceCount_.load(std::memory_order_relaxed);
  if (n >= kMaxSources) return nullptr;
  sources_[size_t(n)] = std::make_unique<AudioSource>(line, bufferFrames);
  AudioSource* s = sources_[size_t(n)].get();
  sourceCount_.store(n + 1, std::memory_order_release);
  return s;
}

void Mixer::render(float* out, size_t count) noexcept {
  count = std::min(count, kMaxRenderFrames);
  std::fill(out, out + count * kChannels, 0.0f);
  const int n = sourceCount_.load(std::memory_order_acquire);
  float wavePeak = 0.0f;
  for (int i = 0; i < n; ++i) {
    AudioSource* s = sources_[size_t(i)].get();
    const size_t got = s->pull(scratch_.data(), count);
    if (got == 0) continue;
    const Control& c = lines_[size_t(s->line())];
    const float gl = gainOf(c, false), gr = gainOf(c, true);
    const bool wave = s->line() == MixerLine::WaveOut;
    for (size_t f = 0; f < got; ++f) {
      const float l = scratch_[f * 2] * gl, r = scratch_[f * 2 + 1] * gr;
      out[f * 2] += l;
      out[f * 2 + 1] += r;
      if (wave) wavePeak = std::max({wavePeak, std::fabs(l), std::fabs(r)});
    }
  }
  const float ml = gainOf(master_, false), mr = gainOf(master_, true);
  if (ml != 1.0f || mr != 1.0f) {
    for (size_t f = 0; f < count; ++f) {
      out[f * 2] *= ml;
      out[f * 2 + 1] *= mr;
    }
  }
  if (wavePeak > 0.0f) {
    const int p = int(std::min(1.0f, wavePeak) * 32767.0f);
    int prev = peak_.load(std::memory_order_relaxed);
    while (p > prev && !peak_.compare_exchange_weak(prev, p, std::memory_order_acq_rel)) {
    }
  }
}
