#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/xaudio/IcyDemuxer.h"

// An internet radio station or any HTTP(S) audio stream, read by libcurl
// on a thread of its own into a bounded buffer the MPEG decoder takes from
// without waiting. ICY metadata is taken out of the audio; its titles are
// handed over with the audio they belong to. A connection that stalls or
// drops is made again (at once after one that played well, else a few
// times, waiting longer each time) without the decoder noticing more than
// a gap. Station links that are playlists (.pls, .m3u, or served as one)
// are read and their first stream played.
//
// Note on threads: construct, take and destroy on the decoder thread; the
// network thread is the object's own. Nothing here blocks the caller but
// the destructor, which stops the network thread promptly.
class HttpStream {
 public:
  struct Options {
    int connectTimeoutMs = 5000;
    int stallTimeoutMs = 8000;  // no byte for this long: the connection is dead
    int reconnects = 5;         // tries after a drop, and drops in a minute, before giving up
    int firstBackoffMs = 250;   // doubled for each try; none after a good connection broke
    size_t bufferBytes = 256 * 1024;  // 16 s at 128 kbit/s: what a bursting server may get ahead
  };
  enum class State { Connecting, Streaming, Reconnecting, Ended, Failed };

  explicit HttpStream(const QString& url);
  HttpStream(const QString& url, const Options& options);
  ~HttpStream();
  HttpStream(const HttpStream&) = delete;
  HttpStream& operator=(const HttpStream&) = delete;

  // Moves up to max buffered audio bytes to out; 0 when none is there now.
  size_t take(char* out, size_t max);
  // The titles whose audio has been taken, in order.
  std::vector<IcyDemuxer::Title> takeTitles();
  State state() const;
  // Why it failed, for the user: one line.
  QString error() const;
  QString stationName() const;
  int stationKbps() const;
  size_t bufferedBytes() const;
  // Audio bytes taken so far: the offsets of titles count in these.
  uint64_t takenBytes() const;

  // The first http(s) stream a PLS or M3U body names ("" when none).
  static std::string firstStreamIn(const std::string& body);

  static constexpr const char* kUserAgent = "Korvo/0.1 (Linux; internet radio)";

 private:
  void run();
  // One connection; false when it ended with an error worth a retry.
  enum class Outcome { Done, Dropped, Fatal, Aborted, Playlist };
  Outcome transfer(const std::string& url);
  bool sleepUnlessAborted(int ms);
  void fail(const QString& why);

  // curl's callbacks, on the network thread.
  static size_t onHeader(char* data, size_t size, size_t n, void* self) noexcept;
  static size_t onBody(char* data, size_t size, size_t n, void* self) noexcept;
  static int onProgress(void* self, long long, long long, long long, long long) noexcept;
  size_t header(const char* data, size_t n);
  size_t body(const char* data, size_t n);
  bool checkResponse();

  const std::string url_;
  const Options options_;

  mutable std::mutex m_;
  std::condition_variable roomOrAbort_;
  std::string buffer_;  // audio bytes, a queue read from bufferAt_
  size_t bufferAt_ = 0;
  std::deque<IcyDemuxer::Title> titles_;
  uint64_t taken_ = 0;
  State state_ = State::Connecting;
  QString error_;
  QString station_;
  int kbps_ = 0;
  std::atomic<bool> abort_{false};

  // Network thread only.
  struct Response {
    long status = 0;
    std::string reason;
    std::string contentType;
    size_t metaint = 0;
    size_t headerBytes = 0;
    bool checked = false;
    bool playlist = false;
    std::string playlistBody;
    QString refusal;  // why the body was refused
  } response_;
  std::string current_;  // the link being read (after playlists)
  IcyDemuxer demux_;
  uint64_t audioBase_ = 0;       // audio bytes buffered so far
  uint64_t connectionBase_ = 0;  // of those, the ones before this connection
  std::chrono::steady_clock::time_point lastByte_;
  std::chrono::steady_clock::time_point asked_;  // when the request went out
  bool gotBody_ = false;
  std::thread thread_;
};
