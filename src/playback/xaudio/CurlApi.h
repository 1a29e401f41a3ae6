#pragma once

#include <curl/curl.h>

#include "platform/LazyLibrary.h"

// libcurl, loaded on the first stream (see LazyLibrary).
#define KORVO_CURL_FUNCTIONS(X)                                                                         \
  X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_perform) X(curl_easy_setopt) \
  X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all)

struct CurlApi {
  KORVO_CURL_FUNCTIONS(KORVO_API_MEMBER)
};

// The functions (libcurl initialised once), or null with *why.
const CurlApi* curlApi(QString* why = nullptr);
