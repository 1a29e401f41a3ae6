/*
 * Opens a sound file through libsndfile and serves it as stereo float frames at the mixer's rate.
 * open() checks the path, the library and the header before it wraps the handle in a Wave. There,
 * read() copies from pending_ and calls refill() when that runs out; refill() decodes a block,
 * folds it to two channels and resamples it if the rates differ. seek() must empty all that was
 * buffered. formatTag() serves only to word the error when libsndfile refuses a file.
 */
#include "playback/mci/WaveDevice.h"


#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/Mixer.h"
#include "audio/Resampler.h"
#include "platform/FileNames.h"
#include "playback/mci/SndfileApi.h"

namespace {

constexpr sf_count_t kBlock = 4096;

class Wave : public MciDevice {
 public:
  // Takes over the file handle, which the destructor closes. The rate must be above 0, as the
  // length is divided by it: 96000 frames at 48000 Hz become 88200 at 44100 Hz.
  Wave(const SndfileApi& sf, SNDFILE* file, const SF_INFO& info) : sf_(sf), file_(file), info_(info) {
    if (info.samplerate != Mixer::kRate) resampler_ = std::make_unique<Resampler>(double(info.samplerate));
    length_ = int64_t(std::llround(double(info.frames) * Mixer::kRate / info.samplerate));
    tracks_ = {Track{1, 0, length_}};
    in_.resize(size_t(kBlock * info.channels));
  }
  ~Wave() override { sf_.sf_close(file_); }
  bool usable() const { return !resampler_ || resampler_->ok(); }

  size_t read(float* out, size_t count) override {
    size_t done = 0;
    while (done < count) {
      // pending_ holds two floats a frame, while at_ and done count frames.
      if (at_ == pending_.size() / 2) {
        // The loop tests again after a refill, because the resampler may take in a block and give
        // nothing out yet. A short count therefore means the end.
        if (!refill()) break;
        continue;
      }
      const size_t n = std::min(count - done, pending_.size() / 2 - at_);
      std::copy_n(pending_.data() + at_ * 2, n * 2, out + done * 2);
      at_ += n;
      done += n;
    }
    return done;
  }

  int64_t seek(int64_t frame) override {
    // The file is sought in its own frames, and no further than its end.
    const sf_count_t in = sf_count_t(std::llround(double(frame) * info_.samplerate / Mixer::kRate));
    const sf_count_t landed = sf_.sf_seek(file_, std::min(in, info_.frames), SEEK_SET);
    // Sound from before the seek would otherwise be heard after it; resetting drained_ lets a file
    // that has ended be read again.
    if (resampler_) resampler_->clear();
    pending_.clear();
    at_ = 0;
    drained_ = false;
    return landed < 0 ? frame : int64_t(std::llround(double(landed) * Mixer::kRate / info_.samplerate));
  }

 private:
  // Decodes the next block into pending_; false at the end.
  bool refill() {
    pending_.clear();
    at_ = 0;
    const sf_count_t got = drained_ ? 0 : sf_.sf_readf_float(file_, in_.data(), kBlock);
    if (got <= 0) {
      // At the end of the file the resampler still holds a tail. It is drained once, and the
      // refill after that reports the end.
      if (!resampler_ || drained_) return false;
      drained_ = true;
      resampler_->drain(pending_);
      return !pending_.empty();
    }
    stereo_.resize(size_t(got) * 2);
    const int ch = info_.channels;
    for (sf_count_t i = 0; i < got; ++i) {
      const float* f = in_.data() + i * ch;
      float l = f[0], r = ch > 1 ? f[1] : f[0];
      if (ch > 2) {
        // Front pair, the centre and the surround pair at -3 dB, the
        // low-frequency channel left out, scaled so nothing clips.
        const float c = f[2] * 0.7071f;
        // The count is checked first, as f[4] and f[5] exist only from five and six channels on.
        const float sl = ch > 4 ? f[4] * 0.7071f : 0.0f, sr = ch > 5 ? f[5] * 0.7071f : 0.0f;
        // Six channels give 1 / 2.4142, about 0.414; three give 1 / 1.7071, about 0.586.
        const float scale = 1.0f / (1.0f + 0.7071f + (ch > 4 ? 0.7071f : 0.0f));
        l = (l + c + sl) * scale;
        r = (r + c + sr) * scale;
      }
      stereo_[size_t(i) * 2] = l;
      stereo_[size_t(i) * 2 + 1] = r;
    }
    if (resampler_)
      resampler_->process(stereo_.data(), size_t(got), pending_);
    else
      pending_.swap(stereo_);
    return true;
  }

  const SndfileApi& sf_;
  SNDFILE* file_;
  SF_INFO info_;
  std::unique_ptr<Resampler> resampler_;
  std::vector<float> in_, stereo_, pending_;
  size_t at_ = 0;  // frames of pending_ already given out
  bool drained_ = false;
};

// The format tag of a WAVE file's "fmt " chunk: -1 when the file is no
// RIFF, RIFX or RF64 WAVE file, 0 when it has no readable "fmt " chunk.
int formatTag(const QString& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(FileNames::encode(path).constData(), "rb"), std::fclose);
  unsigned char head[12];
  if (!f || std::fread(head, 1, 12, f.get()) != 12 || std::memcmp(head + 8, "WAVE", 4) != 0) return -1;
  // RIFX stores its numbers high byte first, so both the chunk sizes and the tag are read the
  // other way round.
  const bool big = std::memcmp(head, "RIFX", 4) == 0;
  if (!big && std::memcmp(head, "RIFF", 4) != 0 && std::memcmp(head, "RF64", 4) != 0) return -1;
  // The limit ends the walk through a file made of endless small chunks.
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char c[10];
    if (std::fread(c, 1, 8, f.get()) != 8) return 0;
    const uint32_t size = big ? uint32_t(c[4]) << 24 | uint32_t(c[5]) << 16 | uint32_t(c[6]) << 8 | c[7]
                              : uint32_t(c[7]) << 24 | uint32_t(c[6]) << 16 | uint32_t(c[5]) << 8 | c[4];
    if (std::memcmp(c, "fmt ", 4) == 0) {
      if (size < 2 || std::fread(c, 1, 2, f.get()) != 2) return 0;
      return big ? c[0] << 8 | c[1] : c[1] << 8 | c[0];
    }
    // Chunks are padded to an even length: one of 5 bytes takes up 6.
    if (std::fseek(f.get(), long(size + (size & 1)), SEEK_CUR) != 0) return 0;
  }
  return 0;
}

}  // namespace

namespace WaveDevice {

std::unique_ptr<MciDevice> open(const QString& path, QString* error) {
  if (!FileNames::isFile(path)) {
    *error = QStringLiteral("file not found");
    return nullptr;
  }
  QString missing;
  const SndfileApi* sf = sndfileApi(&missing);
  if (!sf) {
    *error = "WAV files cannot be read: " + missing;
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* file = sf->sf_open(FileNames::encode(path).constData(), SFM_READ, &info);
  if (!file) {
    // libsndfile's codes do not tell a strange encoding from a damaged
    // header; the header itself does.
    const QString detail = QString::fromUtf8(sf->sf_strerror(nullptr));
    const int tag = formatTag(path);
    if (tag < 0)
      *error = "not a WAV file (" + detail + ")";
    else if (tag > 0)
      *error = QStringLiteral("unsupported WAV encoding (format tag 0x%1)").arg(tag, 4, 16, QChar('0'));
    else
      *error = "unsupported WAV encoding (" + detail + ")";
    return nullptr;
  }
  // Wave divides by the rate and sizes its buffer by the channels, so both are checked before it
  // is made. No Wave owns the handle yet, hence the close by hand.
  if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
    sf->sf_close(file);
    *error = QStringLiteral("unsupported WAV encoding (no sample rate or channels)");
    return nullptr;
  }
  // From here the Wave owns the handle, and the early return below closes it too.
  auto wave = std::make_unique<Wave>(*sf, file, info);
  if (!wave->usable()) {
    *error = QStringLiteral("unsupported WAV encoding (a sample rate of %1 Hz)").arg(info.samplerate);
    return nullptr;
  }
  return wave;
}

}  // namespace WaveDevice
