// MPEG audio files: the header and tag analysis, and the decoder's open,
// decode and seek, on any bytes.
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "mediainfo/TMPEGAudio.h"
#include "playback/xaudio/MpegStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  const QString path = fuzz::scratchFile(fuzz::bytes(data, size), ".mp3");

  TMPEGAudio info;
  info.SetFileName(path);
  info.Analyze();
  (void)info.IsValid();
  (void)info.tagBlock();

  MpegStream stream;
  // A refused open is a normal end for an input; the header and tag analysis above has already run
  // on the same scratch file.
  if (!stream.open(path)) return 0;
  std::vector<float> out;
  int64_t frames = 0;
  // At most 24 blocks are decoded, which bounds the cost of a long input; the loop ends sooner at
  // the first result that is not Audio.
  for (int i = 0; i < 24 && stream.decode(out) == MpegStream::Decoded::Audio; ++i) frames += int64_t(out.size() / 2);
  const int64_t total = stream.totalFrames();
  if (total < 0) fuzz::fail("a negative length");
  if (stream.seekable()) {
    // A total of 0 is let through above and makes this seek(0).
    const int64_t landed = stream.seek(total / 2);
    if (landed < 0) fuzz::fail("a seek landed before the start");
    for (int i = 0; i < 4 && stream.decode(out) == MpegStream::Decoded::Audio; ++i) {
    }
    stream.seek(0);
    (void)stream.decode(out);
  }
  // Runs once, over what out holds after the last decode call.
  for (float s : out)
    if (!std::isfinite(s)) fuzz::fail("a sample that is not a number");
  return 0;
}
