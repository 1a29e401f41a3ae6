#include "playback/xaudio/MpegStream.h"

#include <cmath>
#include <mutex>

#include "audio/Mixer.h"
#include "playback/xaudio/TXaudioPlayer.h"

namespace {

// libmpg123 reads through these; the handle is our ByteSource. No
// exception may cross into the C library: a failure reads as an I/O error.
mpg123_ssize_t readCb(void* h, void* buf, size_t n) noexcept {
  try {
    return mpg123_ssize_t(static_cast<ByteSource*>(h)->read(buf, int64_t(n)));
  } catch (...) {
    return -1;
  }
}
off_t seekCb(void* h, off_t offset, int whence) noexcept {
  try {
    return off_t(static_cast<ByteSource*>(h)->seek(int64_t(offset), whence));
  } catch (...) {
    return -1;
  }
}

}  // namespace

MpegStream::MpegStream() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  int err = MPG123_OK;
  mh_ = mpg123_new(nullptr, &err);
  if (!mh_) return;
  mpg123_param(mh_, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_QUIET | MPG123_GAPLESS, 0.0);
  mpg123_format_none(mh_);
  const long* rates = nullptr;
  size_t n = 0;
  mpg123_rates(&rates, &n);
  for (size_t i = 0; i < n; ++i) mpg123_format(mh_, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
  mpg123_replace_reader_handle(mh_, readCb, seekCb, nullptr);
}

MpegStream::~MpegStream() {
  close();
  if (mh_) mpg123_delete(mh_);
}

void MpegStream::close() {
  if (mh_ && open_) mpg123_close(mh_);
  input_.reset();
  resampler_.reset();
  open_ = false;
  rate_ = 0;
  total_ = 0;
}

bool MpegStream::open(const QString& path) {
  close();
  QString error;
  input_ = ByteSource::open(path, &error);
  if (!mh_ || !input_ || mpg123_open_handle(mh_, input_.get()) != MPG123_OK) {
    input_.reset();
    return false;
  }
  open_ = true;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
    close();
    return false;
  }
  rate_ = rate;
  if (input_->seekable()) {
    long accurate = 0;
    mpg123_getstate(mh_, MPG123_ACCURATE, &accurate, nullptr);
    if (!accurate) mpg123_scan(mh_);
    const off_t len = mpg123_length(mh_);
    total_ = len > 0 ? int64_t(len) : 0;
  }
  if (rate_ != Mixer::kRate) {
    resampler_ = std::make_unique<Resampler>(double(rate_));
    // Refused like any input that cannot be opened.
    if (!resampler_->ok()) {
      close();
      return false;
    }
  }
  applyEqualizer();
  return true;
}

int MpegStream::bitrateKbps() const {
  mpg123_frameinfo2 info{};
  if (!open_ || mpg123_info2(mh_, &info) != MPG123_OK) return 0;
  return info.bitrate;
}

bool MpegStream::decode(std::vector<float>& out) {
  out.clear();
  if (!open_) return false;
  for (;;) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int r = mpg123_decode_frame(mh_, &num, &audio, &bytes);
    if (r == MPG123_NEW_FORMAT) continue;
    if (r != MPG123_OK) {
      // The end, or a file that breaks off: either way the input has ended.
      if (resampler_) resampler_->drain(out);
      return false;
    }
    const float* samples = reinterpret_cast<const float*>(audio);
    const size_t frames = bytes / (2 * sizeof(float));
    if (frames == 0) continue;
    if (!resampler_) {
      out.assign(samples, samples + frames * 2);
      return true;
    }
    resampler_->process(samples, frames, out);
    return true;
  }
}

int64_t MpegStream::seek(int64_t frame) {
  if (!open_) return 0;
  if (total_ > 0) frame = std::clamp<int64_t>(frame, 0, total_);
  if (resampler_) resampler_->clear();
  const off_t at = mpg123_seek(mh_, off_t(frame), SEEK_SET);
  return at >= 0 ? int64_t(at) : 0;
}

void MpegStream::setEqualizer(const std::optional<CodecEqualizer>& levels) {
  eq_ = levels;
  applyEqualizer();
}

void MpegStream::applyEqualizer() {
  if (!mh_) return;
  mpg123_reset_eq(mh_);
  if (!eq_) return;
  for (int band = 0; band < TXaudioPlayer::kBands; ++band) {
    const double l = std::pow(10.0, TXaudioPlayer::bandGainDb((*eq_)[size_t(band)]) / 20.0);
    const double r = std::pow(10.0, TXaudioPlayer::bandGainDb((*eq_)[size_t(band + 32)]) / 20.0);
    mpg123_eq(mh_, MPG123_LEFT, band, l);
    mpg123_eq(mh_, MPG123_RIGHT, band, r);
  }
}
