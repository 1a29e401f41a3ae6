/*
 * Hands out libsoxr's function table from one LazyLibrary shared by all callers.
 */
#include "audio/SoxrApi.h"

#include "platform/LazyLibrary.h"

const SoxrApi* soxrApi(QString* why) {
  static LazyLibrary<SoxrApi> lib(KORVO_SOXR_SONAME, [](SoxrApi& api, void* handle, QString* why) {
    KORVO_SOXR_FUNCTIONS(KORVO_API_FIND)
  });
  return lib.get(why);
}
