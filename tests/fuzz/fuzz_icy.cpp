// An ICY stream's bytes: metadata blocks are taken out at every metaint
// bytes, whatever the blocks hold and however the bytes arrive in pieces;
// the audio is every byte that is not metadata, in order.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "playback/xaudio/IcyDemuxer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t metaint = (size_t(data[0]) | size_t(data[1]) << 8) % 4096;
  const size_t piece = size_t(data[2]) + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 3);
  const size_t n = size - 3;

  IcyDemuxer whole(metaint), pieces(metaint);
  std::string audioWhole, audioPieces;
  std::vector<IcyDemuxer::Title> titlesWhole, titlesPieces;
  whole.feed(bytes, n, audioWhole, titlesWhole);
  for (size_t at = 0; at < n; at += piece) pieces.feed(bytes + at, std::min(piece, n - at), audioPieces, titlesPieces);

  if (audioWhole != audioPieces) fuzz::fail("the audio depends on how the bytes arrive");
  if (titlesWhole.size() != titlesPieces.size()) fuzz::fail("the titles depend on how the bytes arrive");
  for (size_t i = 0; i < titlesWhole.size(); ++i)
    if (titlesWhole[i].text != titlesPieces[i].text || titlesWhole[i].audioOffset != titlesPieces[i].audioOffset)
      fuzz::fail("a title depends on how the bytes arrive");
  if (whole.audioBytes() != audioWhole.size()) fuzz::fail("the audio count is wrong");
  if (audioWhole.size() > n) fuzz::fail("more audio than bytes");
  if (metaint == 0 && audioWhole != std::string(bytes, n)) fuzz::fail("a stream without metadata lost bytes");
  for (const auto& t : titlesWhole)
    if (t.audioOffset > audioWhole.size()) fuzz::fail("a title placed past the audio");
  (void)IcyDemuxer::streamTitle(std::string(bytes, n));
  return 0;
}
