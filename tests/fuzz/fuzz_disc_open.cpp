// A CD image as the player opens it: the sheet (.cue when the first byte is
// even, else .toc, beside a small disc file its FILE lines may name,
// "disc.bin") checked, and what the check lets through read by the CD
// library, its tracks listed. The library is built without the sanitizers,
// but a fault of it on an accepted sheet still ends the run: a finding
// against the check, which must keep such sheets from it.

#include "FuzzSupport.h"
#include "playback/mci/CdAudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  const QString sheet = fuzz::discSheet(data, size);
  if (sheet.isEmpty()) return 0;
  // Checked and, when let through, opened, as the player does.
  QString error;
  CdAudioDevice::audioTracks(sheet, &error);
  return 0;
}
