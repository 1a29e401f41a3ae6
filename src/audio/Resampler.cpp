#include "audio/Resampler.h"

#include <cstdio>

#include "audio/Mixer.h"
#include "audio/SoxrApi.h"

Resampler::Resampler(double inputRate) : ratio_(double(Mixer::kRate) / inputRate) {
  if (!(inputRate >= kMinInputRate && inputRate <= kMaxInputRate)) return;
  QString why;
  api_ = soxrApi(&why);
  if (!api_) {
    std::fprintf(stderr, "korvo: cannot resample: %s\n", qPrintable(why));
    return;
  }
  soxr_error_t e = nullptr;
  const soxr_io_spec_t io = api_->soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t q = api_->soxr_quality_spec(SOXR_HQ, 0);
  soxr_ = api_->soxr_create(inputRate, double(Mixer::kRate), Mixer::kChannels, &e, &io, &q, nullptr);
  if (e && soxr_) {
    api_->soxr_delete(soxr_);
    soxr_ = nullptr;
  }
}

Resampler::~Resampler() {
  if (soxr_) api_->soxr_delete(soxr_);
}

void Resampler::process(const float* in, size_t frames, std::vector<float>& out) {
  const size_t cap = size_t(double(frames) * ratio_) + 64;
  out.resize(cap * Mixer::kChannels);
  size_t idone = 0, odone = 0;
  if (soxr_) api_->soxr_process(soxr_, in, frames, &idone, out.data(), cap, &odone);
  out.resize(odone * Mixer::kChannels);
}

void Resampler::drain(std::vector<float>& out) {
  // The filter's tail can be longer than one call gives back (the lower
  // the input's rate, the longer it is at the output's): asked for until
  // nothing more comes, or the input's last milliseconds are lost.
  constexpr size_t kPiece = 4096;
  out.clear();
  if (!soxr_) return;
  for (;;) {
    const size_t at = out.size();
    out.resize(at + kPiece * Mixer::kChannels);
    size_t odone = 0;
    api_->soxr_process(soxr_, nullptr, 0, nullptr, out.data() + at, kPiece, &odone);
    out.resize(at + odone * Mixer::kChannels);
    if (odone < kPiece) return;
  }
}

void Resampler::clear() {
  if (soxr_) api_->soxr_clear(soxr_);
}
