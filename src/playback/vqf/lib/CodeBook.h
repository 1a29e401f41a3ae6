#pragma once

#include <string>
#include <utility>
#include <vector>

// The code-book file "twinvq2.cdb" beside the library: a versioned text
// whose last line is the SHA-256 of the lines above it, naming the TwinVQ
// modes (sample rate in kHz, bit rate per channel in kbit/s) the decoder
// takes. A file that is missing, of another version or altered is refused.
class CodeBook {
 public:
  // Reads and checks path; false with the reason in *why.
  bool load(const std::string& path, std::string* why);
  // Reads and checks text as if it were the file's contents.
  bool parse(const std::string& text, std::string* why);
  bool hasMode(int kiloHertz, int kbitPerChannel) const;
  const std::vector<std::pair<int, int>>& modes() const { return modes_; }

 private:
  std::vector<std::pair<int, int>> modes_;
};
