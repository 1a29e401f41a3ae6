#pragma once

#include "playback/xaudio/ByteSource.h"

class FileByteSource : public ByteSource {
 public:
  ~FileByteSource() override;
  // Refuses directories and anything that is not a regular file, so a FIFO
  // can never hang the decoder thread.
  static std::unique_ptr<FileByteSource> open(const QString& path, QString* error);
  int64_t read(void* buffer, int64_t bytes) override;
  int64_t seek(int64_t offset, int whence) override;
  bool seekable() const override { return true; }

 private:
  int fd_ = -1;
};
