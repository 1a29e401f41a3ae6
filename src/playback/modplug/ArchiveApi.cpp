/*
 * Keeps one static table of libarchive's functions, which every call of archiveApi() shares.
 */
#include "playback/modplug/ArchiveApi.h"

#include "platform/LazyLibrary.h"

const ArchiveApi* archiveApi(QString* why) {
  static LazyLibrary<ArchiveApi> lib(KORVO_ARCHIVE_SONAME, [](ArchiveApi& api, void* handle, QString* why) {
    KORVO_ARCHIVE_FUNCTIONS(KORVO_API_FIND)
  });
  return lib.get(why);
}
