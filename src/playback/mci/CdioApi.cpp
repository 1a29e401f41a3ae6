#include "playback/mci/CdioApi.h"

#include "platform/LazyLibrary.h"

const CdioApi* cdioApi(QString* why) {
  static LazyLibrary<CdioApi> lib(KORVO_CDIO_SONAME, [](CdioApi& api, void* handle, QString* why) {
    KORVO_CDIO_FUNCTIONS(KORVO_API_FIND)
    // The CD-DA and paranoia parts are libraries of their own over libcdio.
    if ((handle = openLibraryNow(KORVO_CDIO_CDDA_SONAME, why))) {
      KORVO_CDDA_FUNCTIONS(KORVO_API_FIND)
    }
    if ((handle = openLibraryNow(KORVO_CDIO_PARANOIA_SONAME, why))) {
      KORVO_PARANOIA_FUNCTIONS(KORVO_API_FIND)
    }
  });
  return lib.get(why);
}
