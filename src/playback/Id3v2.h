#pragma once

#include <cstdint>
#include <cstring>

// The length of the ID3v2 tag that a file's first ten bytes begin, header
// and footer included; 0 when they begin none. The decoder's look at what
// a file holds and the header analysis both skip it whole: a cover picture
// may hold any bytes, false frame headers among them.
inline int64_t id3v2Length(const unsigned char* first10) {
  const unsigned char* h = first10;
  if (std::memcmp(h, "ID3", 3) != 0) return 0;
  // Four seven-bit bytes of size, plus the header, plus a footer if flagged.
  const int64_t size = int64_t(h[6] & 0x7F) << 21 | int64_t(h[7] & 0x7F) << 14 | int64_t(h[8] & 0x7F) << 7 | (h[9] & 0x7F);
  return 10 + size + ((h[5] & 0x10) ? 10 : 0);
}
