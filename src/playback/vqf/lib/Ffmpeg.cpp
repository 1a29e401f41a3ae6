/*
 * Opens four FFmpeg libraries at run time and fills one process-wide table with their functions.
 * load does the work once and gives later callers the same result, so a failure is not tried
 * again. Calls through ff() need a load that returned true first.
 */
#include "Ffmpeg.h"

#include <dlfcn.h>

#include <mutex>

namespace {

Ffmpeg table;
bool ready = false;
std::string failure;

// The libraries by the major versions this library was built against.
void* open(const char* stem, int major) {
  const std::string name = std::string("lib") + stem + ".so." + std::to_string(major);
  // RTLD_LOCAL keeps these symbols from resolving references in libraries loaded later.
  void* h = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!h) failure = "FFmpeg cannot be loaded (" + name + ")";
  return h;
}

void loadOnce() {
  void* const libs[] = {open("avutil", LIBAVUTIL_VERSION_MAJOR), open("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
                        open("avcodec", LIBAVCODEC_VERSION_MAJOR), open("avformat", LIBAVFORMAT_VERSION_MAJOR)};
  for (void* h : libs)
    if (!h) return;
  const auto find = [&](const char* name) -> void* {
    for (void* h : libs)
      if (void* f = ::dlsym(h, name)) return f;
    // The first missing name is kept as the reason; one missing function is enough to leave ready
    // false.
    if (failure.empty()) failure = std::string("FFmpeg lacks ") + name;
    return nullptr;
  };
#define KORVO_FFMPEG_FIND(name) table.name = reinterpret_cast<decltype(table.name)>(find(#name));
  KORVO_FFMPEG_FUNCTIONS(KORVO_FFMPEG_FIND)
#undef KORVO_FFMPEG_FIND
  ready = failure.empty();
}

}  // namespace

bool Ffmpeg::load(std::string* why) {
  static std::once_flag once;
  std::call_once(once, loadOnce);
  if (!ready && why) *why = failure;
  return ready;
}

bool Ffmpeg::loaded() { return ready; }

const Ffmpeg& ff() { return table; }
