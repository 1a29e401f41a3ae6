#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"

class Mixer;

// What a player decodes: interleaved stereo float at Mixer::kRate, frame
// by frame from a position. Used only on the feeder's thread once it has
// been handed over.
class FrameProducer {
 public:
  virtual ~FrameProducer() = default;
  // Fills up to count frames; 0 at the end (or where the input breaks off).
  virtual size_t read(float* out, size_t count) = 0;
  // Moves the next read to frame; returns the frame it really starts at.
  virtual int64_t seek(int64_t frame) = 0;
};

// A player's thread: keeps its mixer source filled from a producer while
// playing, and knows what has been heard. Positions are frames of the
// producer at Mixer::kRate.
//
// Note on threads: every method but the thread's own loop is called on the
// UI thread and returns promptly: the producer is read, sought and
// destroyed only on the feeder's thread, so a slow read (a CD drive
// spinning up) never holds the UI up.
class SourceFeeder {
 public:
  // mixer, device: where it plays and whom it tells that it needs the
  // sound device (either may be null: no sound, no device).
  SourceFeeder(Mixer* mixer, DeviceUse* device, MixerLine line, const char* threadName);
  ~SourceFeeder();
  SourceFeeder(const SourceFeeder&) = delete;
  SourceFeeder& operator=(const SourceFeeder&) = delete;

  // Why there is no mixer source ("" when there is one).
  QString sourceError() const { return sourceError_; }
  bool hasSource() const { return source_ != nullptr; }
  void setLine(MixerLine line);

  // What plays from now on (null: nothing), paused at its frame 0 with no
  // end set. The producer is destroyed on the feeder's thread.
  void load(std::unique_ptr<FrameProducer> producer);
  void play();
  // Stops producing and hearing; what is buffered stays, so play goes on
  // exactly where it stopped.
  void pause();
  // Drops what is buffered; hearing goes on from frame (playing or not).
  void seek(int64_t frame);
  // The producer is read up to frame and no further; -1: to its end.
  void setEnd(int64_t frame);

  bool playing() const;
  // Frames heard, counted from the producer's frame 0.
  int64_t position() const;
  // Everything up to the end (or the producer's last frame) has been heard.
  bool finished() const;
  // Why the producer ended before its end: it threw ("" when it did not).
  QString endError() const;

 private:
  void run(const char* threadName);
  // The steps of the thread's loop, each called with m_ held (and free to
  // let it go while it waits for the producer or the output).
  std::chrono::microseconds waitForWork(std::unique_lock<std::mutex>& lock, std::chrono::microseconds nap);
  void swapProducer(std::unique_lock<std::mutex>& lock);
  void dropBuffered(std::unique_lock<std::mutex>& lock);
  void seekProducer(std::unique_lock<std::mutex>& lock);
  void fillRing(std::unique_lock<std::mutex>& lock, std::vector<float>& buf);
  // Under m_: what is heard from now on starts at frame.
  void restartAt(int64_t frame);

  Mixer* mixer_;
  DeviceClaim device_;  // owner's thread
  AudioSource* source_ = nullptr;
  QString sourceError_;

  mutable std::mutex m_;
  std::condition_variable wake_;
  // Thread-owned; replaced by incoming_ when swap_ is set.
  std::unique_ptr<FrameProducer> producer_;
  std::unique_ptr<FrameProducer> incoming_;
  bool swap_ = false;
  bool hasProducer_ = false;  // what producer_ will be once swapped
  bool playing_ = false, quit_ = false, ended_ = false;
  QString endError_;
  bool flushWanted_ = false, seekWanted_ = false;
  int64_t seekTarget_ = 0;
  int64_t end_ = -1;
  int64_t cursor_ = 0;  // the producer's next frame
  int64_t baseFrame_ = 0;
  uint64_t consumedAtBase_ = 0;
  uint64_t generation_ = 0;  // bumped whenever what is buffered stops counting
  const char* threadName_;
  std::thread thread_;  // started by the first load
};
