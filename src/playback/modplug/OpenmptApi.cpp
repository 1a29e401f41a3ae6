/*
 * Fills one shared table of libopenmpt functions on first request and hands out that table.
 */
#include "playback/modplug/OpenmptApi.h"

#include "platform/LazyLibrary.h"

const OpenmptApi* openmptApi(QString* why) {
  static LazyLibrary<OpenmptApi> lib(KORVO_OPENMPT_SONAME, [](OpenmptApi& api, void* handle, QString* why) {
    KORVO_OPENMPT_FUNCTIONS(KORVO_API_FIND)
  });
  return lib.get(why);
}
