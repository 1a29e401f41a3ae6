#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A small internet-radio server for the tests, on loopback only, started
// and stopped by the test (at most maxSeconds of life). It serves an MP3
// in a loop at its bit rate, with ICY metadata blocks when the client asks
// for them, and can misbehave in the ways real servers do.
class IcyServer {
 public:
  enum class Mode {
    Stream,        // /stream: the station; /r redirects to it; /station.pls and /station.m3u name it
    NotFound,      // 404 with a page
    Html,          // 200, a web page
    Silent,        // takes the connection, says nothing
    EndlessHeader, // a header that never ends
    RedirectLoop,  // every path redirects to itself
    NoAudio,       // 200 audio/mpeg, but bytes that are not MPEG
    Full,          // "ICY 401 Service Unavailable", as a full SHOUTcast 1 server says
    LongHeaderLine,  // one header line longer than any client reads
    NotHttp,       // an answer with no status line at all
    SlowHeader,    // a good header, one byte a second
  };
  struct Options {
    Mode mode = Mode::Stream;
    QByteArray mp3;
    int kbps = 128;          // the pace: kbps × 125 bytes a second
    bool fast = false;       // as fast as the client reads
    size_t metaint = 8192;   // 0: no metadata even when asked
    std::vector<std::pair<double, std::string>> titles;  // from this second of audio on
    std::string station = "Korvo Test Radio";
    int jitterMs = 0;        // each chunk late by up to this much
    double dropAfterSeconds = 0;  // the first connection breaks after this much audio
    int maxSeconds = 120;
    std::string contentType = "audio/mpeg";  // of the station (/stream)
    bool icyStatusLine = false;  // the station answers "ICY 200 OK", as SHOUTcast 1 servers do
    double dropEachAfterSeconds = 0;  // every connection breaks after this much audio
    bool gzip = false;  // the whole MP3 once, gzip-compressed, though nobody asked for it
  };

  explicit IcyServer(Options options);
  ~IcyServer();
  IcyServer(const IcyServer&) = delete;
  IcyServer& operator=(const IcyServer&) = delete;

  int port() const { return port_; }
  QString url(const char* path = "/stream") const;
  int connections() const { return connections_; }
  // Audio bytes sent over every connection.
  uint64_t audioSent() const { return audioSent_; }

 private:
  void serve();
  void answer(int fd);
  void stream(int fd, bool metadata);
  bool sendAll(int fd, const char* data, size_t n);
  std::string titleAt(double second) const;

  Options o_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<uint64_t> audioSent_{0};
  uint64_t cursor_ = 0;  // the next audio byte of the endless stream (server thread)
  std::thread thread_;
};
