#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/xaudio/MpegStream.h"
#include "playback/xaudio/TXaudioPlayer.h"

class AudioSource;
class Mixer;

// The decoder thread behind TXaudioPlayer: takes commands from a queue,
// decodes with MpegStream into the player's mixer source and reports back.
// Everything but the queue is touched by the decoder thread only.
class XaudioDecoder {
 public:
  struct Command {
    int number = 0;
    uint64_t generation = 0;
    QString text;
    unsigned a = 0, b = 0;
    std::optional<CodecEqualizer> eq;
  };

  // mixer: what the source plays into, for its output's latency.
  XaudioDecoder(TXaudioPlayer* owner, AudioSource* source, const Mixer* mixer);
  ~XaudioDecoder();
  void post(Command c);

 private:
  void run();
  // Returns false on Exit.
  bool handle(const Command& c);
  void openInput(const QString& path);
  void flushOutput();
  void seekToFrame(int64_t frame);
  // Decodes until the ring is full or the input has ended and been heard.
  void fill();
  // How long the thread may sleep before the ring needs topping up.
  std::chrono::milliseconds idleWait() const;
  void reportProgress(bool force);
  int64_t playedFrames() const;
  void notify(TXaudioPlayer::Event event);
  // A stream: what it tells once its sound is known, and its titles.
  void takeStreamNews();
  // A stream is heard once enough is buffered to ride out the network's
  // jitter, and waits again (rather than stutter) when it runs dry.
  void gateStream();
  // Frames decoded before Play is heard: more for a stream, which must
  // also ride out the network.
  size_t startCushion() const;
  uint64_t heardSinceOpen() const;

  TXaudioPlayer* owner_;
  AudioSource* source_;
  const Mixer* mixer_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Command> queue_;
  std::thread thread_;

  // Decoder-thread state.
  uint64_t generation_ = 0;
  MpegStream stream_;
  bool playing_ = false;
  bool decodeDone_ = false;
  int64_t baseFrame_ = 0;        // input frame where the buffered audio starts
  uint64_t consumedAtBase_ = 0;  // the mixer's count when baseFrame_ was set
  std::vector<float> pending_;   // decoded, not yet in the ring
  size_t pendingAt_ = 0;         // frames of pending_ already written
  int lastSecond_ = -1;
  std::chrono::steady_clock::time_point lastPosition_{};
  int lastOffset_ = -1;

  // Streams.
  QString streamPath_;        // reopened by Play after a Stop
  bool gated_ = false;        // playing, but not heard until the start cushion is there
  bool starved_ = false;      // the last decode waited for the network
  bool streamInfoSent_ = false;
  int64_t framesMade_ = 0;    // at the mixer's rate, since the input opened
  uint64_t consumedAtOpen_ = 0;
  struct Title {
    int64_t frame;  // heard from this frame on (mixer rate, since open)
    QString text;
  };
  std::deque<Title> titles_;
};
