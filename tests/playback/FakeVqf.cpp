// A stand-in "vqf.dll" for the binding's tests: it exports Start, GetInfo
// and GetIframe only (no Pause, Restart or Stop), says what it is set to
// say, and keeps the last start record it was given.
#include <cstring>
#include <string>

#include "playback/vqf/lib/VqfApi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int32_t seconds = 0, frames = 0, iframe = 0;
VqfStartRecord lastStart{};
std::string lastPath, lastPathAgain, infoPath;
}  // namespace

FAKE_EXPORT void FakeVqfSet(int32_t totalSeconds, int32_t totalFrames, int32_t framesHeard) {
  seconds = totalSeconds;
  frames = totalFrames;
  iframe = framesHeard;
}

// The last start record, with its two paths copied out while they lived.
FAKE_EXPORT const VqfStartRecord* FakeVqfLastStart(const char** path, const char** pathAgain) {
  *path = lastPath.c_str();
  *pathAgain = lastPathAgain.c_str();
  return &lastStart;
}

FAKE_EXPORT const char* FakeVqfInfoPath() { return infoPath.c_str(); }

FAKE_EXPORT void DllDecoderStart(VqfStartRecord* record) {
  lastStart = *record;
  lastPath = record->path ? record->path : "";
  lastPathAgain = record->pathAgain ? record->pathAgain : "";
}

FAKE_EXPORT void DllDecoderGetInfo(VqfInfoRecord* record) {
  infoPath = record->path ? record->path : "";
  record->totalSeconds = seconds;
  record->totalFrames = frames;
}

FAKE_EXPORT int32_t DllDecoderGetIframe() { return iframe; }
