#include "playback/xaudio/MpegStream.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audio/Mixer.h"
#include "playback/EngineRegistry.h"
#include "playback/Id3v2.h"
#include "playback/xaudio/TXaudioPlayer.h"

namespace {

// A stream that gives this much without one MPEG frame is something else.
constexpr size_t kMaxBytesWithoutAudio = 256 * 1024;
constexpr size_t kFeedBytes = 16 * 1024;
constexpr int kMaxErrorsInARow = 16;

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

// Enough of a file's start for its kind, and for an ADTS frame after the
// first one.
constexpr int64_t kHeadBytes = 16 * 1024;

// The other format that the bytes where a file's sound starts (after any
// ID3v2 tag) show: "AAC", "MP4", "Ogg", "FLAC" or "WMA"; "" else.
QString otherFormatAt(const QByteArray& start) {
  const auto byte = [&](qsizetype i) { return i < start.size() ? uint8_t(start[i]) : uint8_t(0); };
  if (start.mid(4, 4) == "ftyp") return QStringLiteral("MP4");
  if (start.startsWith("OggS")) return QStringLiteral("Ogg");
  if (start.startsWith("fLaC")) return QStringLiteral("FLAC");
  if (start.startsWith(QByteArray::fromHex("3026b2758e66cf11"))) return QStringLiteral("WMA");
  // An ADTS header has MPEG audio's sync with the layer bits at 00, which
  // no MPEG audio frame has; a second header where the first frame ends
  // confirms it.
  const auto adts = [&](qsizetype i) { return byte(i) == 0xff && (byte(i + 1) & 0xf6) == 0xf0; };
  if (adts(0)) {
    const qsizetype length = (qsizetype(byte(3) & 0x03) << 11) | (byte(4) << 3) | (byte(5) >> 5);
    if (length >= 7 && adts(length)) return QStringLiteral("AAC");
  }
  return QString();
}

}  // namespace

MpegStream::MpegStream() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  newHandle();
}

void MpegStream::newHandle() {
  if (mh_) mpg123_delete(mh_);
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
  http_.reset();
  fedWithoutAudio_ = 0;
  errorsInARow_ = 0;
  streamError_.clear();
  openError_.clear();
  resampler_.reset();
  open_ = false;
  rate_ = 0;
  total_ = 0;
}

bool MpegStream::open(const QString& path) {
  close();
  if (EngineRegistry::isStream(path)) {
    // A handle that has decoded one feed does not take up another (it
    // finds no frame in it): each stream gets a fresh one.
    newHandle();
    if (!mh_ || mpg123_open_feed(mh_) != MPG123_OK) return false;
    http_ = std::make_unique<HttpStream>(path);
    open_ = true;
    applyEqualizer();
    return true;
  }
  QString error;
  input_ = ByteSource::open(path, &error);
  if (input_ && input_->seekable()) {
    // A file of another kind named as MPEG audio: the decoder would find
    // false frames in it and play loud noise.
    const auto readAt = [&](int64_t offset) {
      QByteArray bytes(kHeadBytes, '\0');
      const int64_t n = input_->seek(offset, SEEK_SET) == offset ? input_->read(bytes.data(), kHeadBytes) : -1;
      bytes.truncate(qsizetype(std::max<int64_t>(0, n)));
      return bytes;
    };
    QByteArray start = readAt(0);
    if (start.size() >= 10) {
      if (const int64_t tag = id3v2Length(reinterpret_cast<const unsigned char*>(start.constData())); tag > 0)
        start = readAt(tag);
    }
    const QString other = otherFormatAt(start);
    if (!other.isEmpty() || input_->seek(0, SEEK_SET) != 0) {
      if (!other.isEmpty()) openError_ = QStringLiteral("the file holds %1 audio, not MPEG audio").arg(other);
      input_.reset();
      return false;
    }
  }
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

MpegStream::Tags MpegStream::id3v2Tags() const {
  mpg123_id3v1* v1 = nullptr;
  mpg123_id3v2* v2 = nullptr;
  if (!open_ || isStream() || mpg123_id3(mh_, &v1, &v2) != MPG123_OK || !v2) return {};
  // UTF-8; a frame may hold several strings, of which the first is meant.
  const auto text = [](const mpg123_string* s) {
    if (!s || !s->p || s->fill == 0) return QString();
    return QString::fromUtf8(s->p, qsizetype(strnlen(s->p, s->fill))).trimmed();
  };
  return {text(v2->title), text(v2->artist), text(v2->album)};
}

int MpegStream::bitrateKbps() const {
  mpg123_frameinfo2 info{};
  if (!open_ || mpg123_info2(mh_, &info) != MPG123_OK) return 0;
  return info.bitrate;
}

MpegStream::Decoded MpegStream::output(const unsigned char* audio, size_t bytes, std::vector<float>& out) {
  const float* samples = reinterpret_cast<const float*>(audio);
  const size_t frames = bytes / (2 * sizeof(float));
  if (!resampler_)
    out.assign(samples, samples + frames * 2);
  else
    resampler_->process(samples, frames, out);
  return Decoded::Audio;
}

MpegStream::Decoded MpegStream::decode(std::vector<float>& out) {
  out.clear();
  if (!open_) return Decoded::End;
  const Decoded got = http_ ? decodeStream(out) : decodeFile(out);
  if (limit_) softLimit(out);
  return got;
}

void MpegStream::softLimit(std::vector<float>& samples) {
  // Below -1 dBFS nothing changes; above, the peak bends smoothly towards
  // full scale instead of being cut off there.
  constexpr float t = 0.891f, room = 1.0f - t;
  for (float& x : samples) {
    const float a = std::fabs(x);
    if (a > t) x = std::copysign(t + room * std::tanh((a - t) / room), x);
  }
}

MpegStream::Decoded MpegStream::decodeFile(std::vector<float>& out) {
  for (;;) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int r = mpg123_decode_frame(mh_, &num, &audio, &bytes);
    if (r == MPG123_NEW_FORMAT) {
      // Files joined from parts of other rates: each part at its own.
      if (!formatChanged()) return Decoded::End;
      continue;
    }
    if (r != MPG123_OK) {
      // The end, or a file that breaks off: either way the input has ended.
      if (resampler_) resampler_->drain(out);
      return Decoded::End;
    }
    if (bytes < 2 * sizeof(float)) continue;
    return output(audio, bytes, out);
  }
}

bool MpegStream::formatChanged() {
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) return false;
  if (rate != rate_) {
    rate_ = rate;
    resampler_.reset();
    if (rate_ != Mixer::kRate) {
      resampler_ = std::make_unique<Resampler>(double(rate_));
      if (!resampler_->ok()) return false;
    }
  }
  return true;
}

MpegStream::Decoded MpegStream::decodeStream(std::vector<float>& out) {
  char bytes[kFeedBytes];
  for (;;) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t size = 0;
    const int r = mpg123_decode_frame(mh_, &num, &audio, &size);
    if (r == MPG123_NEW_FORMAT) {
      if (!formatChanged()) {
        streamError_ = QStringLiteral("the stream's sound cannot be played here");
        return Decoded::End;
      }
      continue;
    }
    if (r == MPG123_OK) {
      fedWithoutAudio_ = 0;
      errorsInARow_ = 0;
      if (size < 2 * sizeof(float) || rate_ <= 0) continue;
      return output(audio, size, out);
    }
    if (r != MPG123_NEED_MORE) {
      // A damaged frame: the decoder finds the next one in what follows.
      if (r == MPG123_ERR && ++errorsInARow_ < kMaxErrorsInARow) continue;
      streamError_ = QStringLiteral("the stream is not MPEG audio");
      return Decoded::End;
    }
    const size_t n = http_->take(bytes, sizeof bytes);
    if (n == 0) {
      const HttpStream::State state = http_->state();
      if (state != HttpStream::State::Failed && state != HttpStream::State::Ended) return Decoded::Waiting;
      if (http_->bufferedBytes() > 0) continue;
      streamError_ = http_->error();
      if (resampler_) resampler_->drain(out);
      return out.empty() ? Decoded::End : Decoded::Audio;
    }
    fedWithoutAudio_ += n;
    if (fedWithoutAudio_ > kMaxBytesWithoutAudio) {
      streamError_ = QStringLiteral("the stream is not MPEG audio");
      return Decoded::End;
    }
    mpg123_feed(mh_, reinterpret_cast<const unsigned char*>(bytes), n);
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
  limit_ = false;
  if (!mh_) return;
  mpg123_reset_eq(mh_);
  if (!eq_) return;
  // Half the highest boost comes off every band: a raised band still comes
  // out louder, what it adds stays clear of full scale, and the soft
  // limiter bends what still reaches it. All levels 0: every factor is
  // exactly 1 and nothing else runs, so the sound is unchanged to the bit.
  double boost = 0;
  for (int8_t level : *eq_) boost = std::max(boost, TXaudioPlayer::bandGainDb(level));
  const double pre = boost / 2;
  for (int band = 0; band < TXaudioPlayer::kBands; ++band) {
    const double l = std::pow(10.0, (TXaudioPlayer::bandGainDb((*eq_)[size_t(band)]) - pre) / 20.0);
    const double r = std::pow(10.0, (TXaudioPlayer::bandGainDb((*eq_)[size_t(band + 32)]) - pre) / 20.0);
    mpg123_eq(mh_, MPG123_LEFT, band, l);
    mpg123_eq(mh_, MPG123_RIGHT, band, r);
  }
  limit_ = boost > 0;
}
