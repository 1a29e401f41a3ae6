// A MIDI file as the sequencer reads it before FluidSynth plays it: its
// tracks, tempo map and length, and the positions the seek bar asks for.
// A file is refused or has a length a song can have; no arithmetic on it
// overflows (UndefinedBehaviorSanitizer watches).
#include <cmath>

#include "FuzzSupport.h"
#include "playback/mci/Smf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Smf smf;
  QString why;
  if (!smf.parse(fuzz::bytes(data, size), &why)) {
    if (why.isEmpty()) fuzz::fail("a MIDI file was refused without a reason");
    return 0;
  }
  const double length = smf.lengthMs();
  if (!(length >= 0 && length <= Smf::kMaxLengthMs)) fuzz::fail("a length no song has");
  for (const double ms : {0.0, 1.0, length / 3, length / 2, length, length + 1000})
    if (smf.tickAt(ms) < 0) fuzz::fail("a position before the start");
  for (const int64_t tick : {int64_t(0), smf.endTick() / 2, smf.endTick()})
    if (!std::isfinite(smf.msAt(tick))) fuzz::fail("a time that is no number");
  return 0;
}
