/*
 * Keeps one process-wide SDL function table, its lookups generated from the KORVO_SDL_FUNCTIONS
 * list.
 */
#include "audio/SdlApi.h"

#include "platform/LazyLibrary.h"

const SdlApi* sdlApi(QString* why) {
  static LazyLibrary<SdlApi> lib(KORVO_SDL2_SONAME, [](SdlApi& api, void* handle, QString* why) {
    KORVO_SDL_FUNCTIONS(KORVO_API_FIND)
  });
  return lib.get(why);
}
