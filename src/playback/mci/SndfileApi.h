#pragma once

#include <sndfile.h>

#include "platform/LazyLibrary.h"

// libsndfile, loaded on the first WAV file (see LazyLibrary).
#define KORVO_SNDFILE_FUNCTIONS(X) X(sf_open) X(sf_open_virtual) X(sf_close) X(sf_seek) X(sf_readf_float) X(sf_strerror)

struct SndfileApi {
  KORVO_SNDFILE_FUNCTIONS(KORVO_API_MEMBER)
};

const SndfileApi* sndfileApi(QString* why = nullptr);
