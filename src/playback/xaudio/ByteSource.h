#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// Where the MPEG decoder reads its bytes from: a local file now, an HTTP
// stream later. Note on threads: made on and used by the decoder thread
// only. read() may block (network); it returns -1 on error, 0 at the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual int64_t read(void* buffer, int64_t bytes) = 0;
  // Returns the new offset, or -1 when the source cannot seek (a stream).
  virtual int64_t seek(int64_t offset, int whence) = 0;
  virtual bool seekable() const = 0;

  // Opens a local path. "http://" items get their own source (streaming);
  // until it exists they are refused here with *error set.
  static std::unique_ptr<ByteSource> open(const QString& pathOrUrl, QString* error);
};
