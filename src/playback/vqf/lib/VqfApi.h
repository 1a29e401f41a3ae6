#pragma once
// The contract of "vqf.dll", the VQF decoder library: six entry points with
// C linkage, found by name, and the two records they take. The records keep
// the field order and sizes of the library's original 32-bit form, with
// every handle and address at the native pointer width.
//
// The library plays a file by itself, on a thread of its own, into the
// player's mixer: the start record's window-handle slot carries a VqfHost,
// the player's side of the bargain, through which the library pushes PCM
// into the "Wave Out" line (so volume, balance and the peak meter act on
// it) and learns what has been heard.
//
// Note on threads: the player calls every entry point from one thread (its
// UI thread), and each returns promptly. The library calls the host's
// functions from its decoding thread, and `flush` and `setActive` also from
// inside an entry point; the host must take them from either.
//
// The library needs its code-book file "twinvq2.cdb" in its own folder;
// without it, or with one that fails its check, nothing plays and the
// host's `report` says why.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The player's side. Frames are interleaved stereo float at `rate`.
struct VqfHost {
  uint32_t size;  // sizeof(struct VqfHost): a later, longer table stays readable
  int32_t rate;   // the mixer's rate, frames per second
  void* context;  // handed back to every function below
  // Takes up to count frames; returns how many it took (0 while full).
  size_t (*write)(void* context, const float* frames, size_t count);
  // Frames heard since the last flush.
  uint64_t (*heard)(void* context);
  // Drops what is buffered and not heard yet, and starts `heard` at 0. Only
  // while nothing writes; it may wait up to half a second for the mixer.
  void (*flush)(void* context);
  // Whether the mixer takes frames; inactive keeps the buffer in place.
  void (*setActive)(void* context, int active);
  // Why the file does not play (UTF-8, one line, names no path). Called
  // inside DllDecoderStart when the start fails, or on the decoding thread
  // when decoding breaks off.
  void (*report)(void* context, const char* message);
};

// "DllDecoderStart": built afresh by the player for each start.
struct VqfStartRecord {
  void* window;         // a struct VqfHost*
  const char* path;     // zero-terminated, the file system's encoding
  int32_t one;          // 1
  int32_t zero;         // 0
  unsigned char unset[28];
  const char* pathAgain;  // the path once more
};

// "DllDecoderGetInfo": filled for the file named on entry.
struct VqfInfoRecord {
  int32_t zero;        // 0 on entry
  const char* path;    // on entry
  unsigned char reserved[28];
  int32_t totalSeconds;  // on return: the playing time, whole seconds
  int32_t totalFrames;   // on return: the file's TwinVQ frames
  unsigned char rest[52];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
#ifdef __cplusplus
static_assert(sizeof(struct VqfStartRecord) == 48, "the start record is 48 bytes");
static_assert(sizeof(struct VqfInfoRecord) == 96, "the information record is 96 bytes");
#else
_Static_assert(sizeof(struct VqfStartRecord) == 48, "the start record is 48 bytes");
_Static_assert(sizeof(struct VqfInfoRecord) == 96, "the information record is 96 bytes");
#endif
#endif

// Starts playing record->path from its beginning (stopping what played).
typedef void (*VqfDecoderStartFn)(struct VqfStartRecord* record);
typedef void (*VqfDecoderVoidFn)(void);  // Pause, Restart, Stop
// Total time and frames of record->path; both 0 for a file it cannot read.
typedef void (*VqfDecoderGetInfoFn)(struct VqfInfoRecord* record);
// Frames heard of the file playing. It reaches the file's total only once
// the last frame has been heard, so a player that ends the track when the
// elapsed and total times meet cuts nothing off.
typedef int32_t (*VqfDecoderGetIframeFn)(void);

#ifdef __cplusplus
}
#endif
