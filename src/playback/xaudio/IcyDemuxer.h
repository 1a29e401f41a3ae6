#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Takes an ICY stream's metadata blocks out of its bytes: after every
// `metaint` audio bytes comes one length byte n and n × 16 bytes of
// metadata ("StreamTitle='...';StreamUrl='...';"). What remains is the
// audio. A stream without `icy-metaint` (0) is all audio.
class IcyDemuxer {
 public:
  struct Title {
    uint64_t audioOffset;  // audio bytes before the point it applies from
    std::string text;      // as sent (UTF-8 or Latin-1, untouched)
  };

  explicit IcyDemuxer(size_t metaint = 0) : metaint_(metaint), untilMeta_(metaint) {}
  // Appends the audio in bytes to audio; titles that change go to titles.
  void feed(const char* bytes, size_t n, std::string& audio, std::vector<Title>& titles);
  uint64_t audioBytes() const { return audioBytes_; }

  // The StreamTitle of one metadata block ("" when it has none). Its value
  // runs to the "';" that ends it, so a title holding a quote survives.
  static std::string streamTitle(const std::string& block);

  // A station's text (a title, its name) as a listener reads it: UTF-8 when
  // it is valid UTF-8, else Windows-1252, the code page of the Windows
  // programs that fed the older stations.
  static QString readable(const std::string& sent);

 private:
  size_t metaint_;
  size_t untilMeta_;      // audio bytes before the next length byte
  size_t metaLeft_ = 0;   // metadata bytes still to come
  bool inMeta_ = false;
  std::string meta_;
  std::string lastTitle_;
  bool haveTitle_ = false;
  uint64_t audioBytes_ = 0;
};
