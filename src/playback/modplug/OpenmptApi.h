#pragma once

#include <libopenmpt/libopenmpt.h>

#include "platform/LazyLibrary.h"

// libopenmpt through its C interface, loaded by the first module the player
// opens (see LazyLibrary): the library and the Vorbis libraries it brings
// are C++ code with many relocations, paid at every start before.
#define KORVO_OPENMPT_FUNCTIONS(X)                                                                               \
  X(openmpt_get_library_version) X(openmpt_probe_file_header) X(openmpt_log_func_silent)                         \
  X(openmpt_module_create_from_memory2) X(openmpt_module_destroy) X(openmpt_module_set_repeat_count)             \
  X(openmpt_module_get_duration_seconds) X(openmpt_module_read_interleaved_float_stereo)                         \
  X(openmpt_module_set_position_seconds) X(openmpt_error_string) X(openmpt_free_string)

struct OpenmptApi {
  KORVO_OPENMPT_FUNCTIONS(KORVO_API_MEMBER)
};

const OpenmptApi* openmptApi(QString* why = nullptr);
