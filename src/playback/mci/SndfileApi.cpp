/*
 * Keeps one static table of libsndfile's functions, which every call of sndfileApi() shares.
 */
#include "playback/mci/SndfileApi.h"

#include "platform/LazyLibrary.h"

const SndfileApi* sndfileApi(QString* why) {
  static LazyLibrary<SndfileApi> lib(KORVO_SNDFILE_SONAME, [](SndfileApi& api, void* handle, QString* why) {
    KORVO_SNDFILE_FUNCTIONS(KORVO_API_FIND)
  });
  return lib.get(why);
}
