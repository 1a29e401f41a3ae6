#include "audio/SourceFeeder.h"

#include <exception>

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"

namespace {
constexpr size_t kChunkFrames = 4096;
}

SourceFeeder::SourceFeeder(Mixer* mixer, DeviceUse* device, MixerLine line, const char* threadName)
    : mixer_(mixer), device_(device, this), threadName_(threadName) {
  // Half a second of buffer, like the MPEG player's, so stops and seeks are
  // heard at once.
  if (mixer_) source_ = mixer_->addSource(line, Mixer::kRate / 2, &sourceError_);
}

SourceFeeder::~SourceFeeder() {
  {
    std::lock_guard<std::mutex> lock(m_);
    quit_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  device_.set(false);
  if (mixer_) mixer_->removeSource(source_);
}

void SourceFeeder::setLine(MixerLine line) {
  if (source_) source_->setLine(line);
}

void SourceFeeder::restartAt(int64_t frame) {
  baseFrame_ = frame;
  if (source_) consumedAtBase_ = source_->consumedFrames();
  ended_ = false;
  endError_.clear();
  flushWanted_ = true;
  ++generation_;
  wake_.notify_one();
}

void SourceFeeder::load(std::unique_ptr<FrameProducer> producer) {
  // The thread starts with the first thing to play: most runs never play a
  // CD, a MIDI file or a module, and an idle thread still costs its stack
  // and its share of the allocator.
  if (!thread_.joinable()) thread_ = std::thread([this] { run(threadName_); });
  pause();
  std::lock_guard<std::mutex> lock(m_);
  hasProducer_ = producer != nullptr;
  incoming_ = std::move(producer);
  swap_ = true;
  seekWanted_ = false;
  end_ = -1;
  cursor_ = 0;
  restartAt(0);
}

void SourceFeeder::play() {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!hasProducer_) return;
    playing_ = true;
    if (source_) source_->setActive(true);
  }
  device_.set(true);
  wake_.notify_one();
}

void SourceFeeder::pause() {
  {
    std::lock_guard<std::mutex> lock(m_);
    playing_ = false;
    if (source_) source_->setActive(false);
  }
  device_.set(false);
}

void SourceFeeder::seek(int64_t frame) {
  std::lock_guard<std::mutex> lock(m_);
  frame = std::max<int64_t>(0, frame);
  if (end_ >= 0) frame = std::min(frame, end_);
  seekWanted_ = true;
  seekTarget_ = frame;
  cursor_ = frame;
  restartAt(frame);
}

void SourceFeeder::setEnd(int64_t frame) {
  std::lock_guard<std::mutex> lock(m_);
  end_ = frame;
  wake_.notify_one();
}

bool SourceFeeder::playing() const {
  std::lock_guard<std::mutex> lock(m_);
  return playing_;
}

int64_t SourceFeeder::position() const {
  std::lock_guard<std::mutex> lock(m_);
  if (!source_) return baseFrame_;
  return baseFrame_ + int64_t(source_->consumedFrames() - consumedAtBase_);
}

QString SourceFeeder::endError() const {
  std::lock_guard<std::mutex> lock(m_);
  return endError_;
}

bool SourceFeeder::finished() const {
  std::lock_guard<std::mutex> lock(m_);
  return hasProducer_ && ended_ && !flushWanted_ && !seekWanted_ && !swap_ && source_ &&
         source_->ring().availableFrames() == 0;
}

void SourceFeeder::run(const char* threadName) {
  pthread_setname_np(pthread_self(), threadName);
  std::vector<float> buf(kChunkFrames * Mixer::kChannels);
  std::unique_lock<std::mutex> lock(m_);
  // An output that plays in real time drains a quarter of the ring in
  // about 125 ms, so a 20 ms nap keeps it full; one that pulls as fast as
  // it can (rendering to a file) finds the ring nearly empty at each wake,
  // and then the naps shrink so the producer runs at its own speed. A ring
  // found empty after it was filled means such a consumer: no nap at all,
  // or the naps, not the producer, would set the pace.
  std::chrono::microseconds nap(20000);
  for (;;) {
    nap = waitForWork(lock, nap);
    if (quit_) break;
    if (swap_) {
      swapProducer(lock);
    } else if (flushWanted_) {
      dropBuffered(lock);
    } else if (seekWanted_) {
      seekProducer(lock);
    } else if (playing_ && !ended_ && producer_ && source_) {
      fillRing(lock, buf);
    }
  }
  std::unique_ptr<FrameProducer> old = std::move(producer_);
  std::unique_ptr<FrameProducer> pending = std::move(incoming_);
  lock.unlock();
}

std::chrono::microseconds SourceFeeder::waitForWork(std::unique_lock<std::mutex>& lock,
                                                    std::chrono::microseconds nap) {
  const auto roomToFill = [this] {
    return playing_ && !ended_ && source_ && source_->ring().freeFrames() >= source_->ring().capacityFrames() / 4;
  };
  const auto woken = [&] { return quit_ || swap_ || flushWanted_ || seekWanted_ || roomToFill(); };
  // A player that is not producing (stopped, paused, at its end) sleeps
  // until it is told something: every change of state wakes it.
  const auto producing = [&] { return playing_ && !ended_ && producer_ && source_; };
  if (producing())
    wake_.wait_for(lock, nap, woken);
  else
    wake_.wait(lock, [&] { return woken() || producing(); });
  if (!source_) return nap;
  const size_t buffered = source_->ring().availableFrames();
  return std::chrono::microseconds(buffered == 0                                      ? 0
                                   : buffered < source_->ring().capacityFrames() / 4 ? 200
                                                                                      : 20000);
}

void SourceFeeder::swapProducer(std::unique_lock<std::mutex>& lock) {
  swap_ = false;
  std::unique_ptr<FrameProducer> old = std::move(producer_);
  producer_ = std::move(incoming_);
  const bool nothingNow = old && !producer_;
  lock.unlock();
  old.reset();  // may close a device: not under the lock
#ifdef __GLIBC__
  // Let go for good (another engine plays now): a synth's SoundFont is
  // many megabytes in small blocks, which the allocator would keep for the
  // rest of the run. On this thread, which has nothing to make now; the
  // audio callback takes no allocator lock.
  if (nothingNow) malloc_trim(0);
#else
  (void)nothingNow;
#endif
  lock.lock();
}

void SourceFeeder::dropBuffered(std::unique_lock<std::mutex>& lock) {
  flushWanted_ = false;
  if (!source_) return;
  lock.unlock();
  const uint64_t base = source_->dropBuffered();
  lock.lock();
  consumedAtBase_ = base;
}

void SourceFeeder::seekProducer(std::unique_lock<std::mutex>& lock) {
  seekWanted_ = false;
  const int64_t target = seekTarget_;
  const uint64_t g = generation_;
  lock.unlock();
  const int64_t landed = producer_ ? producer_->seek(target) : 0;
  lock.lock();
  if (g == generation_ && landed != target) {
    baseFrame_ = cursor_ = landed;
    if (source_) consumedAtBase_ = source_->consumedFrames();
  }
}

void SourceFeeder::fillRing(std::unique_lock<std::mutex>& lock, std::vector<float>& buf) {
  // In chunks; the lock is let go while the producer reads.
  while (playing_ && !ended_ && !quit_ && !swap_ && !flushWanted_ && !seekWanted_ &&
         source_->ring().freeFrames() >= kChunkFrames) {
    const uint64_t g = generation_;
    size_t want = kChunkFrames;
    if (end_ >= 0) want = size_t(std::clamp<int64_t>(end_ - cursor_, 0, int64_t(kChunkFrames)));
    lock.unlock();
    size_t n = 0;
    QString broke;
    if (want > 0) {
      // A producer that throws has ended, and says why.
      try {
        n = producer_->read(buf.data(), want);
      } catch (const std::exception& e) {
        broke = QStringLiteral("the sound could not be read on (%1)").arg(QString::fromLocal8Bit(e.what()));
      } catch (...) {
        broke = QStringLiteral("the sound could not be read on");
      }
    }
    lock.lock();
    if (g != generation_) return;  // sought or stopped meanwhile: these frames no longer count
    if (n == 0) {
      ended_ = true;
      endError_ = broke;
      return;
    }
    source_->ring().write(buf.data(), n);
    cursor_ += int64_t(n);
  }
}
