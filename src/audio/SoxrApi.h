#pragma once

#include <soxr.h>

#include "platform/LazyLibrary.h"

// libsoxr (and the OpenMP runtime it brings), loaded by the first player
// that resamples (see LazyLibrary).
#define KORVO_SOXR_FUNCTIONS(X) \
  X(soxr_io_spec) X(soxr_quality_spec) X(soxr_create) X(soxr_delete) X(soxr_process) X(soxr_clear)

struct SoxrApi {
  KORVO_SOXR_FUNCTIONS(KORVO_API_MEMBER)
};

// The functions, or null with *why.
const SoxrApi* soxrApi(QString* why = nullptr);
