#pragma once

#include <archive.h>
#include <archive_entry.h>

#include "platform/LazyLibrary.h"

// libarchive, loaded on the first module that comes in an archive (see
// LazyLibrary). Only the formats and filters module archives come in are
// named here: the library's "all" calls would also register filters that
// hand the bytes to an outside program (lrzip, grzip, lzop…) found on PATH.
#define KORVO_ARCHIVE_FUNCTIONS(X)                                                                            \
  X(archive_read_new) X(archive_read_free) X(archive_read_support_filter_gzip)                                \
  X(archive_read_support_filter_bzip2) X(archive_read_support_filter_xz) X(archive_read_support_format_zip)    \
  X(archive_read_support_format_rar) X(archive_read_support_format_rar5) X(archive_read_support_format_7zip)   \
  X(archive_read_support_format_tar) X(archive_read_open_memory) X(archive_read_next_header) X(archive_read_data) X(archive_error_string)        \
  X(archive_entry_filetype) X(archive_entry_size) X(archive_entry_size_is_set)

struct ArchiveApi {
  KORVO_ARCHIVE_FUNCTIONS(KORVO_API_MEMBER)
};

const ArchiveApi* archiveApi(QString* why = nullptr);
