#pragma once

#include <archive.h>
#include <archive_entry.h>

#include "platform/LazyLibrary.h"

// libarchive, loaded on the first module that comes in an archive (see
// LazyLibrary).
#define KORVO_ARCHIVE_FUNCTIONS(X)                                                                           \
  X(archive_read_new) X(archive_read_free) X(archive_read_support_filter_all) X(archive_read_support_format_all) \
  X(archive_read_open_memory) X(archive_read_next_header) X(archive_read_data) X(archive_error_string)        \
  X(archive_entry_filetype) X(archive_entry_size) X(archive_entry_size_is_set)

struct ArchiveApi {
  KORVO_ARCHIVE_FUNCTIONS(KORVO_API_MEMBER)
};

const ArchiveApi* archiveApi(QString* why = nullptr);
