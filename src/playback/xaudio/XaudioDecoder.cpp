#include "playback/xaudio/XaudioDecoder.h"

#include <pthread.h>

#include "audio/AudioSource.h"
#include "audio/Mixer.h"

#include "playback/EngineRegistry.h"

namespace {
using T = TXaudioPlayer;
constexpr auto kPositionEvery = std::chrono::milliseconds(250);
// A stream starts to be heard with this much decoded: soon after Play on a
// near server, and enough to ride out a late packet.
constexpr size_t kStartCushionFrames = Mixer::kRate * 42 / 100;
// A file is heard once a device buffer of it is decoded (a few
// milliseconds' work): started at once, the output's first pull could find
// a frame or two and play a gap after them on a busy machine.
constexpr size_t kFileStartCushionFrames = 4096;
// A file is read as fast as it decodes, so a third of a second of ring
// rides out a busy machine; a stream keeps the whole ring for the
// network's hiccups.
constexpr size_t kFileRingFrames = 1 << 14;
// How often a stream waiting for the network looks again.
constexpr auto kStarvedWait = std::chrono::milliseconds(10);
}  // namespace

XaudioDecoder::XaudioDecoder(TXaudioPlayer* owner, AudioSource* source, const Mixer* mixer)
    : owner_(owner), source_(source), mixer_(mixer) {
  thread_ = std::thread([this] { run(); });
}

XaudioDecoder::~XaudioDecoder() {
  post(Command{XaudioCommand::Exit, 0, {}, 0, 0, std::nullopt});
  if (thread_.joinable()) thread_.join();
}

void XaudioDecoder::post(Command c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(c));
  }
  wake_.notify_one();
}

void XaudioDecoder::notify(TXaudioPlayer::Event event) {
  TXaudioPlayer::Notification n{generation_, std::move(event)};
  owner_->post(std::move(n));
}

std::chrono::milliseconds XaudioDecoder::idleWait() const {
  if (starved_ || gated_) return kStarvedWait;
  // Sleep until the ring is about half empty at the real-time rate (a
  // file's ring: some 190 ms), but no longer than the position reports'
  // pace. Each wake costs more than the decoding it does, so none early.
  const size_t buffered = source_->ring().availableFrames();
  const size_t half = source_->ring().capacityFrames() / 2;
  const long ms = buffered > half ? long((buffered - half) * 1000 / Mixer::kRate) : 0;
  return std::chrono::milliseconds(std::clamp<long>(ms, 2, kPositionEvery.count()));
}

void XaudioDecoder::run() {
  pthread_setname_np(pthread_self(), "korvo-mpeg");
  std::vector<Command> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (queue_.empty()) {
        if (playing_)
          wake_.wait_for(lock, idleWait(), [this] { return !queue_.empty(); });
        else
          wake_.wait(lock, [this] { return !queue_.empty(); });
      }
      batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      queue_.clear();
    }
    for (const Command& c : batch)
      if (!handle(c)) {
        stream_.close();
        return;
      }
    if (playing_) {
      fill();
      gateStream();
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
      // A stopped stream was let go: Play calls the station again.
      if (!stream_.isOpen() && !streamPath_.isEmpty()) openInput(streamPath_);
      if (!stream_.isOpen()) {
        notify(T::Nack{XaudioCommand::Play, QString()});
        break;
      }
      playing_ = true;
      gated_ = source_->ring().availableFrames() < startCushion();
      source_->setActive(!gated_);
      notify(T::State{XaudioState::Playing});
      reportProgress(true);
      break;
    case XaudioCommand::Pause:
      if (playing_) {
        playing_ = false;
        source_->setActive(false);
        notify(T::State{XaudioState::Paused});
      }
      break;
    case XaudioCommand::Stop:
      playing_ = false;
      source_->setActive(false);
      if (stream_.isStream()) {
        // What a station sent while stopped is old news: hang up.
        stream_.close();
        flushOutput();
      } else if (stream_.isOpen()) {
        seekToFrame(0);
      }
      notify(T::State{XaudioState::Stopped});
      break;
    case XaudioCommand::InputSeek:
      if (stream_.isOpen() && c.b > 0 && stream_.seekable()) {
        const unsigned off = std::min(c.a, c.b);
        seekToFrame(int64_t(double(stream_.totalFrames()) * off / c.b));
        reportProgress(true);
      }
      break;
    case XaudioCommand::OutputClose:
      playing_ = false;
      source_->setActive(false);
      flushOutput();
      break;
    case XaudioCommand::SetCodecEqualizer:
      stream_.setEqualizer(c.eq);
      break;
    default:
      break;
  }
  return true;
}

void XaudioDecoder::openInput(const QString& path) {
  playing_ = false;
  gated_ = starved_ = streamInfoSent_ = false;
  source_->setActive(false);
  flushOutput();
  streamPath_ = EngineRegistry::isStream(path) ? path : QString();
  // Nothing is buffered now, or all of it is about to be dropped.
  source_->ring().setSpan(streamPath_.isEmpty() ? kFileRingFrames : SIZE_MAX);
  titles_.clear();
  framesMade_ = 0;
  if (!stream_.open(path)) {
    notify(T::Nack{XaudioCommand::InputOpen, stream_.openError()});
    return;
  }
  baseFrame_ = 0;
  consumedAtBase_ = consumedAtOpen_ = source_->consumedFrames();
  decodeDone_ = false;
  lastSecond_ = -1;
  notify(T::Name{path});
  if (!stream_.isStream()) {
    const MpegStream::Tags tags = stream_.id3v2Tags();
    notify(T::Tags{tags.title, tags.artist, tags.album});
  }
  if (stream_.isStream()) {
    // Length unknown; the sound's figures come with its first frame.
    notify(T::Duration{0});
    return;
  }
  notify(T::Duration{unsigned(stream_.totalFrames() / stream_.rate())});
  notify(T::StreamInfo{stream_.bitrateKbps(), int(stream_.rate())});
}

uint64_t XaudioDecoder::heardSinceOpen() const { return source_->consumedFrames() - consumedAtOpen_; }

void XaudioDecoder::takeStreamNews() {
  HttpStream* http = stream_.http();
  if (!http) return;
  if (!streamInfoSent_ && stream_.rate() > 0) {
    streamInfoSent_ = true;
    const int kbps = stream_.bitrateKbps() > 0 ? stream_.bitrateKbps() : http->stationKbps();
    notify(T::StreamInfo{kbps, int(stream_.rate())});
    if (!http->stationName().isEmpty()) titles_.push_back(Title{0, http->stationName()});
  }
  for (IcyDemuxer::Title& t : http->takeTitles()) {
    // Its audio comes out of the decoder from about here on.
    titles_.push_back(Title{framesMade_, IcyDemuxer::readable(t.text)});
    if (titles_.size() > 16) titles_.pop_front();
  }
}

size_t XaudioDecoder::startCushion() const {
  const size_t want = stream_.isStream() ? kStartCushionFrames : kFileStartCushionFrames;
  return std::min(want, source_->ring().capacityFrames() - 4096);
}

void XaudioDecoder::gateStream() {
  if (!playing_) return;
  RingBuffer& ring = source_->ring();
  if (gated_) {
    if (ring.availableFrames() >= startCushion() || decodeDone_) {
      gated_ = false;
      source_->setActive(true);
    }
  } else if (stream_.isStream() && starved_ && !decodeDone_ && ring.availableFrames() == 0) {
    // Ran dry: wait for a cushion again rather than play in stutters.
    gated_ = true;
    source_->setActive(false);
  }
}

void XaudioDecoder::flushOutput() {
  source_->dropBuffered();  // fill() writes nothing while the flush is pending
  pending_.clear();
  pendingAt_ = 0;
}

void XaudioDecoder::seekToFrame(int64_t frame) {
  flushOutput();
  baseFrame_ = stream_.seek(frame);
  consumedAtBase_ = source_->consumedFrames();
  decodeDone_ = false;
  lastSecond_ = -1;
}

int64_t XaudioDecoder::playedFrames() const {
  const uint64_t heard = source_->consumedFrames() - consumedAtBase_;
  const int64_t frames = baseFrame_ + int64_t(double(heard) * double(stream_.rate()) / Mixer::kRate);
  return stream_.totalFrames() > 0 ? std::min(frames, stream_.totalFrames()) : frames;
}

void XaudioDecoder::fill() {
  RingBuffer& ring = source_->ring();
  if (source_->flushPending()) return;
  for (;;) {
    if (pendingAt_ * 2 < pending_.size()) {
      const size_t left = pending_.size() / 2 - pendingAt_;
      const size_t n = ring.write(pending_.data() + pendingAt_ * 2, left);
      pendingAt_ += n;
      // Heard as soon as the cushion is there, not once the ring is full.
      if (gated_) gateStream();
      if (n < left) return;  // ring full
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
        const QString why = stream_.streamError();
        if (stream_.isStream() && !why.isEmpty())
          notify(T::Nack{framesMade_ > 0 ? XaudioCommand::Play : XaudioCommand::InputOpen, why});
        else
          notify(T::State{XaudioState::EndOfInput});
      }
      return;
    }
    const MpegStream::Decoded got = stream_.decode(pending_);
    starved_ = got == MpegStream::Decoded::Waiting;
    decodeDone_ = got == MpegStream::Decoded::End;
    framesMade_ += int64_t(pending_.size() / 2);
    takeStreamNews();
    if (starved_) return;
  }
}

void XaudioDecoder::reportProgress(bool force) {
  // A title shows when its music reaches the listener: the output holds
  // what it has taken for a while before it is heard.
  const auto latency = int64_t(mixer_ ? mixer_->outputLatencyFrames() : 0);
  while (!titles_.empty() && int64_t(heardSinceOpen()) >= titles_.front().frame + latency) {
    notify(T::StreamTitle{titles_.front().text});
    titles_.pop_front();
  }
  if (!stream_.isOpen() || stream_.rate() <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  const int64_t played = playedFrames();
  const int64_t total = stream_.totalFrames();
  constexpr int64_t kRange = 400;  // the seek bar's steps (XaudioEngine::kSeekRange)
  const unsigned offset = total > 0 ? unsigned(std::min<int64_t>(kRange, played * kRange / total)) : 0;
  // Only a bar that would move is told (a long file moves it rarely): each
  // report wakes the window.
  if (force || (now - lastPosition_ >= kPositionEvery && int(offset) != lastOffset_)) {
    lastPosition_ = now;
    lastOffset_ = int(offset);
    notify(T::Position{offset, unsigned(kRange)});
  }
  const int second = int(played / stream_.rate());
  if (second != lastSecond_) {
    lastSecond_ = second;
    notify(T::Timecode{second / 3600, (second % 3600) / 60, second % 60, 0});
  }
}
