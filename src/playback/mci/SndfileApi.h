#pragma once

#include <sndfile.h>

#include <QString>

// libsndfile, loaded on the first WAV file (see LazyLibrary).
#define KORVO_SNDFILE_FUNCTIONS(X) X(sf_open) X(sf_close) X(sf_seek) X(sf_readf_float) X(sf_strerror)

struct SndfileApi {
#define KORVO_API_MEMBER(name) decltype(&::name) name = nullptr;
  KORVO_SNDFILE_FUNCTIONS(KORVO_API_MEMBER)
#undef KORVO_API_MEMBER
};

const SndfileApi* sndfileApi(QString* why = nullptr);
