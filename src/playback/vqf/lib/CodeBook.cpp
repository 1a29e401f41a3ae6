/*
 * Checks a small text file and turns its "mode" lines into the pairs that hasMode searches. load
 * limits the size and hands the text to parse, which tests the header, then the checksum, and
 * reads the modes only after both have passed. Each refusal puts its reason in *why, which must
 * not be null.
 */
#include "CodeBook.h"

#include "Ffmpeg.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr char kHeader[] = "KORVO TWINVQ CODE BOOK 2";
constexpr size_t kMaxBytes = 64 * 1024;

std::string sha256Hex(const std::string& text) {
  std::unique_ptr<AVSHA, void (*)(void*)> sha(ff().av_sha_alloc(), ff().av_free);
  uint8_t digest[32];
  if (!sha || ff().av_sha_init(sha.get(), 256) < 0) return std::string();
  ff().av_sha_update(sha.get(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ff().av_sha_final(sha.get(), digest);
  std::string hex;
  char two[3];
  // Each byte becomes two lower-case digits, 64 in all. The sum is compared as text, so the file
  // has to use lower case too.
  for (uint8_t b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

}  // namespace

bool CodeBook::load(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "the code-book file twinvq2.cdb is missing beside vqf.dll";
    return false;
  }
  // One byte more than the limit is asked for: a file of 65536 bytes passes, and a longer one
  // shows up as 65537 without being read whole.
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxBytes) {
    *why = "twinvq2.cdb is not a code-book file (it is far too large)";
    return false;
  }
  return parse(text, why);
}

bool CodeBook::parse(const std::string& text, std::string* why) {
  modes_.clear();
  const size_t sumAt = text.rfind("sha256 ");
  if (text.rfind(kHeader, 0) != 0 || sumAt == std::string::npos || (sumAt > 0 && text[sumAt - 1] != '\n')) {
    *why = "twinvq2.cdb is not a code-book file of this decoder (version 2)";
    return false;
  }
  if (!Ffmpeg::load(why)) return false;  // its checksum is FFmpeg's SHA-256
  std::string sum = text.substr(sumAt + 7);
  while (!sum.empty() && (sum.back() == '\n' || sum.back() == '\r')) sum.pop_back();
  // The hash covers everything before the sum line, including the line break that ends the last
  // line above it.
  if (sum != sha256Hex(text.substr(0, sumAt))) {
    *why = "twinvq2.cdb is damaged (its checksum does not match)";
    return false;
  }
  std::istringstream lines(text.substr(0, sumAt));
  for (std::string line; std::getline(lines, line);) {
    int rate = 0, bits = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "mode 44 40" converts two values and is taken, while
    // "mode 44 40 x" converts three and is passed over.
    if (line.rfind("mode ", 0) == 0 && std::sscanf(line.c_str() + 5, "%d %d %c", &rate, &bits, &extra) == 2 &&
        rate > 0 && bits > 0)
      modes_.emplace_back(rate, bits);
  }
  if (modes_.empty()) {
    *why = "twinvq2.cdb names no TwinVQ mode";
    return false;
  }
  return true;
}

bool CodeBook::hasMode(int kiloHertz, int kbitPerChannel) const {
  for (const auto& [rate, bits] : modes_)
    if (rate == kiloHertz && bits == kbitPerChannel) return true;
  return false;
}
