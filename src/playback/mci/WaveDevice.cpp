#include "playback/mci/WaveDevice.h"


#include <algorithm>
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

// What a WAVE file's header says: its "fmt " chunk and where its "data"
// chunk lies.
struct Header {
  bool wave = false;  // a RIFF, RIFX or RF64 WAVE file
  bool big = false;   // RIFX: every number big-endian
  int tag = 0;        // the format tag; 0 when there is no readable "fmt " chunk
  int channels = 0, rate = 0, bits = 0;
  int subTag = 0;     // an extensible header's sub-format (1 PCM, 3 float)
  int64_t dataAt = -1, dataBytes = 0;
};

Header readHeader(std::FILE* f) {
  Header h;
  unsigned char head[12];
  if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head + 8, "WAVE", 4) != 0) return h;
  h.big = std::memcmp(head, "RIFX", 4) == 0;
  if (!h.big && std::memcmp(head, "RIFF", 4) != 0 && std::memcmp(head, "RF64", 4) != 0) return h;
  h.wave = true;
  const auto num = [&h](const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[h.big ? bytes - 1 - i : i]) << (8 * i);
    return v;
  };
  int64_t at = 12;
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char c[8];
    if (std::fread(c, 1, 8, f) != 8) break;
    at += 8;
    const uint32_t size = num(c + 4, 4);
    if (std::memcmp(c, "fmt ", 4) == 0) {
      unsigned char fmt[40] = {};
      const size_t n = std::fread(fmt, 1, std::min<size_t>(size, sizeof fmt), f);
      if (n < 2) break;
      h.tag = int(num(fmt, 2));
      if (n >= 16) {
        h.channels = int(num(fmt + 2, 2));
        h.rate = int(num(fmt + 4, 4));
        h.bits = int(num(fmt + 14, 2));
      }
      // The sub-format GUID starts with the format's tag, in the file's
      // byte order: as a 16-bit number (as sox writes it) or as the
      // GUID's first 32-bit field.
      if (h.tag == 0xFFFE && n >= 28) h.subTag = int(num(fmt + 24, 2) ? num(fmt + 24, 2) : num(fmt + 24, 4));
      if (std::fseek(f, long(at + size + (size & 1)), SEEK_SET) != 0) break;
    } else if (std::memcmp(c, "data", 4) == 0) {
      h.dataAt = at;
      h.dataBytes = size;
      break;
    } else if (std::fseek(f, long(size + (size & 1)), SEEK_CUR) != 0) {
      break;
    }
    at += size + (size & 1);
  }
  return h;
}

// The sound of a data chunk, handed to libsndfile as a headerless file:
// for the big-endian extensible files it refuses, whose layout (integer
// or float samples of a common size, in the file's byte order) it reads
// well enough once it is told.
class DataChunk {
 public:
  DataChunk(std::FILE* f, int64_t at, int64_t bytes) : f_(f), at_(at), bytes_(bytes) {}
  ~DataChunk() { std::fclose(f_); }
  SF_VIRTUAL_IO io() {
    SF_VIRTUAL_IO v{};
    v.get_filelen = [](void* self) noexcept -> sf_count_t { return static_cast<DataChunk*>(self)->bytes_; };
    v.seek = [](sf_count_t offset, int whence, void* self) noexcept -> sf_count_t {
      auto* d = static_cast<DataChunk*>(self);
      const sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? d->pos_ + offset : d->bytes_ + offset;
      d->pos_ = std::clamp<sf_count_t>(to, 0, d->bytes_);
      return d->pos_;
    };
    v.read = [](void* out, sf_count_t count, void* self) noexcept -> sf_count_t {
      auto* d = static_cast<DataChunk*>(self);
      const sf_count_t n = std::min(count, d->bytes_ - d->pos_);
      if (n <= 0 || std::fseek(d->f_, long(d->at_ + d->pos_), SEEK_SET) != 0) return 0;
      const auto got = sf_count_t(std::fread(out, 1, size_t(n), d->f_));
      d->pos_ += got;
      return got;
    };
    v.write = [](const void*, sf_count_t, void*) noexcept -> sf_count_t { return 0; };
    v.tell = [](void* self) noexcept -> sf_count_t { return static_cast<DataChunk*>(self)->pos_; };
    return v;
  }

 private:
  std::FILE* f_;
  int64_t at_, bytes_;
  sf_count_t pos_ = 0;
};

// libsndfile's format for a big-endian extensible header's samples; 0 when
// they are not plain integer or float samples.
int rawFormat(const Header& h) {
  int sub = 0;
  if (h.subTag == 1) {
    switch (h.bits) {
      case 8: sub = SF_FORMAT_PCM_U8; break;
      case 16: sub = SF_FORMAT_PCM_16; break;
      case 24: sub = SF_FORMAT_PCM_24; break;
      case 32: sub = SF_FORMAT_PCM_32; break;
      default: return 0;
    }
  } else if (h.subTag == 3) {
    if (h.bits == 32) sub = SF_FORMAT_FLOAT;
    else if (h.bits == 64) sub = SF_FORMAT_DOUBLE;
    else return 0;
  } else {
    return 0;
  }
  return SF_FORMAT_RAW | sub | SF_ENDIAN_BIG;
}

class Wave : public MciDevice {
 public:
  Wave(const SndfileApi& sf, SNDFILE* file, const SF_INFO& info, std::unique_ptr<DataChunk> chunk = nullptr)
      : sf_(sf), chunk_(std::move(chunk)), file_(file), info_(info) {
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
  std::unique_ptr<DataChunk> chunk_;  // what file_ reads, when it reads a bare data chunk
  SNDFILE* file_;
  SF_INFO info_;
  std::unique_ptr<Resampler> resampler_;
  std::vector<float> in_, stereo_, pending_;
  size_t at_ = 0;  // frames of pending_ already given out
  bool drained_ = false;
};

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
  std::unique_ptr<DataChunk> chunk;
  SNDFILE* file = sf->sf_open(FileNames::encode(path).constData(), SFM_READ, &info);
  if (!file) {
    // libsndfile's codes do not tell a strange encoding from a damaged
    // header; the header itself does.
    const QString detail = QString::fromUtf8(sf->sf_strerror(nullptr));
    std::FILE* f = std::fopen(FileNames::encode(path).constData(), "rb");
    const Header h = f ? readHeader(f) : Header{};
    if (f && h.big && h.tag == 0xFFFE && rawFormat(h) && h.dataAt > 0 && h.channels > 0 && h.rate > 0) {
      // What libsndfile has no reader for: the big-endian extensible header.
      std::fseek(f, 0, SEEK_END);
      const int64_t size = std::ftell(f);
      chunk = std::make_unique<DataChunk>(f, h.dataAt, std::clamp<int64_t>(h.dataBytes, 0, size - h.dataAt));
      f = nullptr;
      info = SF_INFO{};
      info.format = rawFormat(h);
      info.channels = h.channels;
      info.samplerate = h.rate;
      SF_VIRTUAL_IO io = chunk->io();
      file = sf->sf_open_virtual(&io, SFM_READ, &info, chunk.get());
    }
    if (f) std::fclose(f);
    if (!file) {
      if (!h.wave)
        *error = "not a WAV file (" + detail + ")";
      else if (h.tag > 0)
        *error = QStringLiteral("unsupported WAV encoding (format tag 0x%1)").arg(h.tag, 4, 16, QChar('0'));
      else
        *error = "unsupported WAV encoding (" + detail + ")";
      return nullptr;
    }
  }
  if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
    sf->sf_close(file);
    *error = QStringLiteral("unsupported WAV encoding (no sample rate or channels)");
    return nullptr;
  }
  auto wave = std::make_unique<Wave>(*sf, file, info, std::move(chunk));
  if (!wave->usable()) {
    *error = QStringLiteral("unsupported WAV encoding (a sample rate of %1 Hz)").arg(info.samplerate);
    return nullptr;
  }
  return wave;
}

}  // namespace WaveDevice
