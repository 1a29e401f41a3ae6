#pragma once

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include "platform/LazyLibrary.h"

// libcdio with its CD-DA and paranoia parts, loaded on the first CD item
// (see LazyLibrary).
#define KORVO_CDIO_FUNCTIONS(X)                                                                                 \
  X(cdio_log_set_handler) X(cdio_open) X(cdio_destroy) X(cdio_free) X(cdio_get_default_device)                  \
  X(cdio_get_first_track_num) X(cdio_get_last_track_num) X(cdio_get_num_tracks) X(cdio_get_track_format)        \
  X(cdio_get_track_lsn) X(cdio_get_track_last_lsn)
#define KORVO_CDDA_FUNCTIONS(X) X(cdio_cddap_identify_cdio) X(cdio_cddap_open) X(cdio_cddap_close_no_free_cdio)
#define KORVO_PARANOIA_FUNCTIONS(X) \
  X(cdio_paranoia_init) X(cdio_paranoia_free) X(cdio_paranoia_modeset) X(cdio_paranoia_seek) X(cdio_paranoia_read)

struct CdioApi {
  KORVO_CDIO_FUNCTIONS(KORVO_API_MEMBER)
  KORVO_CDDA_FUNCTIONS(KORVO_API_MEMBER)
  KORVO_PARANOIA_FUNCTIONS(KORVO_API_MEMBER)
};

// The functions, or null with *why.
const CdioApi* cdioApi(QString* why = nullptr);
