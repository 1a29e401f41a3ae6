// A station link that is a playlist: the first stream it names is an http
// or https link, or there is none.
#include <string>

#include "FuzzSupport.h"
#include "playback/xaudio/HttpStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string link = HttpStream::firstStreamIn(std::string(reinterpret_cast<const char*>(data), size));
  if (link.empty()) return 0;
  const std::string head = link.substr(0, 8);
  std::string lower;
  for (char c : head) lower += char(std::tolower(static_cast<unsigned char>(c)));
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) fuzz::fail("not an http(s) link:", QString::fromStdString(link));
  for (char c : link)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) fuzz::fail("a link with a control character");
  return 0;
}
