#include "playback/xaudio/XaudioDecoder.h"

#include <QFileInfo>
#include <chrono>
#include <cmath>

#include "audio/AudioSource.h"
#include "audio/Mixer.h"

namespace {

using Kind = TXaudioPlayer::Notification::Kind;
constexpr auto kPositionEvery = std::chrono::milliseconds(200);
constexpr auto kIdleWait = std::chrono::milliseconds(40);

// libmpg123 reads through these; the handle is our ByteSource. They never
// throw (nothing in ByteSource::read or seek does).
mpg123_ssize_t readCb(void* h, void* buf, size_t n) {
  return mpg123_ssize_t(static_cast<ByteSource*>(h)->read(buf, int64_t(n)));
}
off_t seekCb(void* h, off_t offset, int whence) {
  return off_t(static_cast<ByteSource*>(h)->seek(int64_t(offset), whence));
}

void initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

XaudioDecoder::XaudioDecoder(TXaudioPlayer* owner, AudioSource* source) : owner_(owner), source_(source) {
  initLibrary();
  thread_ = std::thread([this] { run(); });
}

XaudioDecoder::~XaudioDecoder() {
  post(Command{XaudioCommand::Exit, generation_, {}, 0, 0, std::nullopt});
  if (thread_.joinable()) thread_.join();
}

void XaudioDecoder::post(Command c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(c));
  }
  wake_.notify_one();
}

void XaudioDecoder::notify(Kind k, int a, int b, int c, int d, const QString& text) {
  TXaudioPlayer::Notification n{k, generation_, a, b, c, d, text};
  TXaudioPlayer* owner = owner_;
  QMetaObject::invokeMethod(owner, [owner, n] { owner->deliver(n); }, Qt::QueuedConnection);
}

void XaudioDecoder::run() {
  int err = MPG123_OK;
  mh_ = mpg123_new(nullptr, &err);
  if (mh_) {
    mpg123_param(mh_, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_format_none(mh_);
    const long* rates = nullptr;
    size_t n = 0;
    mpg123_rates(&rates, &n);
    for (size_t i = 0; i < n; ++i) mpg123_format(mh_, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_replace_reader_handle(mh_, readCb, seekCb, nullptr);
  }
  std::vector<Command> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (queue_.empty()) {
        if (playing_)
          wake_.wait_for(lock, kIdleWait, [this] { return !queue_.empty(); });
        else
          wake_.wait(lock, [this] { return !queue_.empty(); });
      }
      batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      queue_.clear();
    }
    for (const Command& c : batch)
      if (!handle(c)) {
        closeInput();
        if (resampler_) soxr_delete(resampler_);
        if (mh_) mpg123_delete(mh_);
        mh_ = nullptr;
        return;
      }
    if (playing_) {
      fill();
      reportProgress(false);
    }
  }
}

bool XaudioDecoder::handle(const Command& c) {
  generation_ = c.generation;
  switch (c.number) {
    case XaudioCommand::Exit:
      playing_ = false;
      source_->setActive(false);
      flushOutput();
      return false;
    case XaudioCommand::InputOpen:
      openInput(c.text);
      break;
    case XaudioCommand::Play:
      if (!open_) {
        notify(Kind::Nack, XaudioCommand::Play);
        break;
      }
      playing_ = true;
      source_->setActive(true);
      notify(Kind::State, XaudioState::Playing);
      reportProgress(true);
      break;
    case XaudioCommand::Pause:
      if (playing_) {
        playing_ = false;
        source_->setActive(false);
        notify(Kind::State, XaudioState::Paused);
      }
      break;
    case XaudioCommand::Stop:
      playing_ = false;
      source_->setActive(false);
      if (open_) seekToFrame(0);
      notify(Kind::State, XaudioState::Stopped);
      break;
    case XaudioCommand::InputSeek:
      if (open_ && c.b > 0 && input_->seekable()) {
        const unsigned off = std::min(c.a, c.b);
        seekToFrame(totalFrames_ > 0 ? int64_t(double(totalFrames_) * off / c.b) : 0);
        reportProgress(true);
      }
      break;
    case XaudioCommand::OutputClose:
      playing_ = false;
      source_->setActive(false);
      flushOutput();
      break;
    case XaudioCommand::SetCodecEqualizer:
      eq_ = c.eq;
      applyEqualizer();
      break;
    case XaudioCommand::GetCodecEqualizer:
      break;
    default:
      break;
  }
  return true;
}

void XaudioDecoder::closeInput() {
  if (mh_ && open_) mpg123_close(mh_);
  input_.reset();
  open_ = false;
  playing_ = false;
  totalFrames_ = 0;
}

void XaudioDecoder::openInput(const QString& path) {
  playing_ = false;
  source_->setActive(false);
  flushOutput();
  closeInput();
  QString error;
  input_ = ByteSource::open(path, &error);
  long rate = 0;
  int channels = 0, encoding = 0;
  if (!mh_ || !input_ || mpg123_open_handle(mh_, input_.get()) != MPG123_OK) {
    input_.reset();
    notify(Kind::Nack, XaudioCommand::InputOpen);
    return;
  }
  open_ = true;
  if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
    closeInput();
    notify(Kind::Nack, XaudioCommand::InputOpen);
    return;
  }
  rate_ = rate;
  // A Xing/Info header gives the exact length; otherwise count the frames.
  if (input_->seekable()) {
    long accurate = 0;
    mpg123_getstate(mh_, MPG123_ACCURATE, &accurate, nullptr);
    if (!accurate) mpg123_scan(mh_);
    const off_t len = mpg123_length(mh_);
    totalFrames_ = len > 0 ? int64_t(len) : 0;
  }
  if (resampler_) {
    soxr_delete(resampler_);
    resampler_ = nullptr;
  }
  if (rate_ != Mixer::kRate) {
    soxr_error_t e = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    resampler_ = soxr_create(double(rate_), double(Mixer::kRate), 2, &e, &io, &q, nullptr);
    if (e) resampler_ = nullptr;
  }
  applyEqualizer();
  baseFrame_ = 0;
  consumedAtBase_ = source_->consumedFrames();
  decodeDone_ = false;
  lastSecond_ = -1;

  mpg123_frameinfo2 info{};
  mpg123_info2(mh_, &info);
  QString name = path;
  notify(Kind::Name, 0, 0, 0, 0, name);
  notify(Kind::Duration, rate_ > 0 ? int(totalFrames_ / rate_) : 0);
  notify(Kind::StreamInfo, info.bitrate, int(rate_));
}

void XaudioDecoder::flushOutput() {
  source_->requestFlush();
  source_->waitFlushed(500);
  pending_.clear();
  pendingAt_ = 0;
  if (resampler_) soxr_clear(resampler_);
}

void XaudioDecoder::seekToFrame(int64_t frame) {
  flushOutput();
  if (totalFrames_ > 0) frame = std::clamp<int64_t>(frame, 0, totalFrames_);
  const off_t at = mpg123_seek(mh_, off_t(frame), SEEK_SET);
  baseFrame_ = at >= 0 ? int64_t(at) : 0;
  consumedAtBase_ = source_->consumedFrames();
  decodeDone_ = false;
  lastSecond_ = -1;
}

int64_t XaudioDecoder::playedFrames() const {
  const uint64_t heard = source_->consumedFrames() - consumedAtBase_;
  const int64_t frames = baseFrame_ + int64_t(double(heard) * double(rate_) / Mixer::kRate);
  return totalFrames_ > 0 ? std::min(frames, totalFrames_) : frames;
}

void XaudioDecoder::applyEqualizer() {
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

void XaudioDecoder::fill() {
  RingBuffer& ring = source_->ring();
  for (;;) {
    if (pendingAt_ * 2 < pending_.size()) {
      const size_t left = pending_.size() / 2 - pendingAt_;
      const size_t n = ring.write(pending_.data() + pendingAt_ * 2, left);
      pendingAt_ += n;
      if (n < left) return;  // ring full: come back after the next wait
      continue;
    }
    pending_.clear();
    pendingAt_ = 0;
    if (decodeDone_) {
      // The end of the input is reported once it has been heard.
      if (ring.availableFrames() == 0) {
        playing_ = false;
        source_->setActive(false);
        reportProgress(true);
        notify(Kind::State, XaudioState::EndOfInput);
      }
      return;
    }
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int r = mpg123_decode_frame(mh_, &num, &audio, &bytes);
    const float* samples = reinterpret_cast<const float*>(audio);
    size_t frames = bytes / (2 * sizeof(float));
    if (r == MPG123_NEW_FORMAT) continue;
    if (r != MPG123_OK) {
      // The end, or a file that breaks off: either way the input has ended.
      decodeDone_ = true;
      if (resampler_) {
        // Drain what the resampler still holds.
        resampled_.resize(4096 * 2);
        size_t odone = 0;
        soxr_process(resampler_, nullptr, 0, nullptr, resampled_.data(), 4096, &odone);
        pending_.assign(resampled_.begin(), resampled_.begin() + long(odone * 2));
      }
      continue;
    }
    if (frames == 0) continue;
    if (resampler_) {
      const size_t cap = size_t(double(frames) * Mixer::kRate / double(rate_)) + 64;
      resampled_.resize(cap * 2);
      size_t idone = 0, odone = 0;
      soxr_process(resampler_, samples, frames, &idone, resampled_.data(), cap, &odone);
      pending_.assign(resampled_.begin(), resampled_.begin() + long(odone * 2));
    } else {
      pending_.assign(samples, samples + frames * 2);
    }
  }
}

void XaudioDecoder::reportProgress(bool force) {
  if (!open_ || rate_ <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  const int64_t played = playedFrames();
  if (force || now - lastPosition_ >= kPositionEvery) {
    lastPosition_ = now;
    const unsigned offset = totalFrames_ > 0 ? unsigned(std::min<int64_t>(400, played * 400 / totalFrames_)) : 0;
    notify(Kind::Position, int(offset), 400);
  }
  const int second = int(played / rate_);
  if (second != lastSecond_) {
    lastSecond_ = second;
    notify(Kind::Timecode, second / 3600, (second % 3600) / 60, second % 60, 0);
  }
}
