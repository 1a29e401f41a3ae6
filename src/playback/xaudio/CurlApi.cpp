/*
 * Loads libcurl's functions and initialises the library, handing the table out only when both
 * worked.
 */
#include "playback/xaudio/CurlApi.h"

#include "platform/LazyLibrary.h"

const CurlApi* curlApi(QString* why) {
  static LazyLibrary<CurlApi> lib(KORVO_CURL_SONAME, [](CurlApi& api, void* handle, QString* why) {
    KORVO_CURL_FUNCTIONS(KORVO_API_FIND)
  });
  const CurlApi* api = lib.get(why);
  // Being static, the first call's result stands: after a failure later calls return null too.
  static const bool initialised = api && api->curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (api && !initialised && why) *why = QStringLiteral("libcurl could not be initialised");
  return initialised ? api : nullptr;
}
