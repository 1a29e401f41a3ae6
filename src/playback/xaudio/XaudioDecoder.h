#pragma once

#include <mpg123.h>
#include <soxr.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/xaudio/ByteSource.h"
#include "playback/xaudio/TXaudioPlayer.h"

class AudioSource;

// The decoder thread behind TXaudioPlayer. Everything below the queue is
// touched by the decoder thread only.
class XaudioDecoder {
 public:
  struct Command {
    int number = 0;
    uint64_t generation = 0;
    QString text;
    unsigned a = 0, b = 0;
    std::optional<CodecEqualizer> eq;
  };

  XaudioDecoder(TXaudioPlayer* owner, AudioSource* source);
  ~XaudioDecoder();
  void post(Command c);

 private:
  void run();
  // Returns false on Exit.
  bool handle(const Command& c);
  void openInput(const QString& path);
  void closeInput();
  void flushOutput();
  void seekToFrame(int64_t frame);
  void applyEqualizer();
  // Decodes until the ring is full; notices the end of the input.
  void fill();
  void reportProgress(bool force);
  int64_t playedFrames() const;
  void notify(TXaudioPlayer::Notification::Kind k, int a = 0, int b = 0, int c = 0, int d = 0,
              const QString& text = QString());

  TXaudioPlayer* owner_;
  AudioSource* source_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Command> queue_;
  std::thread thread_;

  // Decoder-thread state.
  uint64_t generation_ = 0;
  mpg123_handle* mh_ = nullptr;
  std::unique_ptr<ByteSource> input_;
  soxr_t resampler_ = nullptr;
  bool open_ = false;
  bool playing_ = false;
  bool decodeDone_ = false;
  long rate_ = 0;
  int64_t totalFrames_ = 0;        // at the input's rate; 0 when unknown
  int64_t baseFrame_ = 0;          // input frame where the buffered audio starts
  uint64_t consumedAtBase_ = 0;    // mixer's count when baseFrame_ was set
  std::vector<float> pending_;     // decoded, resampled, not yet in the ring
  size_t pendingAt_ = 0;           // frames of pending_ already written
  std::vector<float> resampled_;
  std::optional<CodecEqualizer> eq_;
  int lastSecond_ = -1;
  std::chrono::steady_clock::time_point lastPosition_{};
};
