/*
 * Sums the live sources into one stereo float block, applying the gain of each source's line and
 * then the master's. addSource and removeSource change the slot table under a mutex, while render
 * and bufferedFrames read it without one, so the slot states and the parity of renderSeq_ settle
 * when a source may be freed. Each non-empty render also records the Wave Out peak with the frame
 * range it covers, which waveOutPeaks later searches by position.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {
inline float controlGain(const Mixer::Control& c, bool right) {
  if (c.mute.load(std::memory_order_relaxed)) return 0.0f;
  return Mixer::gainOf(right ? c.right.load(std::memory_order_relaxed) : c.left.load(std::memory_order_relaxed));
}
}  // namespace

Mixer::Mixer() = default;

AudioSource* Mixer::addSource(MixerLine line, size_t bufferFrames, QString* error) {
  std::lock_guard<std::mutex> lock(slotMutex_);
  for (Slot& slot : slots_) {
    if (slot.state.load() != Free) continue;
    // The source is built before the slot turns Live, because render follows the pointer as soon
    // as it sees that state.
    slot.source = std::make_unique<AudioSource>(line, bufferFrames);
    AudioSource* s = slot.source.get();
    slot.state.store(Live);
    return s;
  }
  if (error) *error = QStringLiteral("the mixer has no free input (all %1 are in use)").arg(kMaxSources);
  return nullptr;
}

void Mixer::removeSource(AudioSource* source) {
  if (!source) return;
  std::lock_guard<std::mutex> lock(slotMutex_);
  for (Slot& slot : slots_) {
    if (slot.source.get() != source) continue;
    slot.state.store(Retiring);
    // A render running now may have seen the slot Live: wait for it to end.
    // Later renders see Retiring and skip the slot.
    const uint64_t seq = renderSeq_.load();
    // An even count means no render is inside the slots. With an odd one, say 7, any change is
    // enough: 8 means that render ended, and 9 began after the slot was Retiring.
    if (seq % 2 == 1)
      while (renderSeq_.load() == seq) std::this_thread::yield();
    slot.source.reset();
    slot.state.store(Free);
    return;
  }
}

int Mixer::sourceCount() const {
  int n = 0;
  for (const Slot& slot : slots_) n += slot.state.load() == Live;
  return n;
}

size_t Mixer::bufferedFrames() noexcept {
  size_t fewest = SIZE_MAX;
  // The parity holds only if this never overlaps render: two increments at once would make the
  // count even while slots are still being read.
  renderSeq_.fetch_add(1);  // read as a render reads: removeSource waits for it
  for (Slot& slot : slots_)
    if (slot.state.load() == Live && slot.source->active())
      fewest = std::min(fewest, slot.source->ring().availableFrames());
  renderSeq_.fetch_add(1);
  return fewest;
}

void Mixer::render(float* out, size_t count) noexcept {
  count = std::min(count, kMaxRenderFrames);
  std::fill(out, out + count * kChannels, 0.0f);
  renderSeq_.fetch_add(1);  // odd: inside a render
  float peakL = 0.0f, peakR = 0.0f;
  for (Slot& slot : slots_) {
    if (slot.state.load() != Live) continue;
    AudioSource* s = slot.source.get();
    const Control& c = lines_[size_t(s->line())];
    const float gl = controlGain(c, false), gr = controlGain(c, true);
    const bool wave = s->line() == MixerLine::WaveOut;
    // A source that runs short leaves the rest of the buffer silent, as
    // one pull of the whole buffer would.
    for (size_t done = 0; done < count;) {
      // A 2205-frame block goes through as 1024, 1024 and 157 frames, so scratch_ is never
      // overrun.
      const size_t want = std::min(count - done, kSliceFrames);
      const size_t got = s->pull(scratch_.data(), want);
      float* to = out + done * kChannels;
      for (size_t f = 0; f < got; ++f) {
        const float l = scratch_[f * 2] * gl, r = scratch_[f * 2 + 1] * gr;
        to[f * 2] += l;
        to[f * 2 + 1] += r;
        if (wave) {
          peakL = std::max(peakL, std::fabs(l));
          peakR = std::max(peakR, std::fabs(r));
        }
      }
      done += got;
      if (got < want) break;
    }
  }
  renderSeq_.fetch_add(1);
  const float ml = controlGain(master_, false), mr = controlGain(master_, true);
  if (ml != 1.0f || mr != 1.0f) {
    for (size_t f = 0; f < count; ++f) {
      out[f * 2] *= ml;
      out[f * 2 + 1] *= mr;
    }
  }
  // An empty render covers no frames, so it must not use up a stretch.
  if (count == 0) return;
  const auto level = [](float peak) { return int(std::min(1.0f, peak) * 32767.0f); };
  const uint64_t n = renders_.load(std::memory_order_relaxed);
  const uint64_t begin = framesMixed_.load(std::memory_order_relaxed);
  Stretch& s = stretches_[n % kPeakStretches];
  s.begin.store(begin, std::memory_order_relaxed);
  s.end.store(begin + count, std::memory_order_relaxed);
  s.left.store(level(peakL), std::memory_order_relaxed);
  s.right.store(level(peakR), std::memory_order_relaxed);
  renders_.store(n + 1, std::memory_order_release);
  framesMixed_.store(begin + count, std::memory_order_release);
}

Mixer::Peaks Mixer::waveOutPeaks(uint64_t from, uint64_t to) const noexcept {
  Peaks p{0, 0};
  const uint64_t n = renders_.load(std::memory_order_acquire);
  // Only the newer half: render() would have to make half the stretches
  // again while this reads before it rewrote one of them.
  for (uint64_t k = 1; k <= std::min<uint64_t>(n, kPeakStretches / 2); ++k) {
    const Stretch& s = stretches_[(n - k) % kPeakStretches];
    if (s.end.load(std::memory_order_relaxed) <= from) break;  // the older ones end earlier still
    // Both ranges are half open. With stretches of 2205 frames and a query for [3000, 4000), the
    // one starting at 4410 is skipped, [2205, 4410) counts, and the one ending at 2205 stops the
    // search.
    if (s.begin.load(std::memory_order_relaxed) >= to) continue;
    p.left = std::max(p.left, s.left.load(std::memory_order_relaxed));
    p.right = std::max(p.right, s.right.load(std::memory_order_relaxed));
  }
  return p;
}

void Mixer::toPcm16(const float* in, int16_t* out, size_t samples) noexcept {
  // Clamping comes before scaling because a sum of sources can pass full scale and would not fit
  // 16 bits: 1.5 gives 32767, and -1.5 gives -32767.
  for (size_t i = 0; i < samples; ++i) out[i] = int16_t(std::lrint(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
}
