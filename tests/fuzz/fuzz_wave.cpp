// A WAV file as the wave device opens it: the header read by libsndfile,
// the resampler set up for its rate, and its first moments decoded, a seek
// and some more. Whatever the header claims, what a read costs stays that
// of a real file's.
#include <vector>

#include "FuzzSupport.h"
#include "audio/Mixer.h"
#include "playback/mci/WaveDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  QString error;
  std::unique_ptr<MciDevice> wave = WaveDevice::open(fuzz::scratchFile(fuzz::bytes(data, size), ".wav"), &error);
  if (!wave) {
    if (error.isEmpty()) fuzz::fail("a WAV file was refused without a reason");
    return 0;
  }
  if (wave->lengthFrames() < 0) fuzz::fail("a negative length");
  std::vector<float> out(4096 * 2);
  for (int i = 0; i < 4; ++i)
    if (wave->read(out.data(), 4096) > 4096) fuzz::fail("more frames than asked for");
  const int64_t landed = wave->seek(wave->lengthFrames() / 2);
  if (landed < 0) fuzz::fail("a seek landed before the start");
  wave->read(out.data(), 4096);
  return 0;
}
