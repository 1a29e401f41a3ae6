/*
 * Reads a regular local file through a POSIX descriptor that the object owns until its destructor
 * closes it.
 */
#include "playback/xaudio/FileByteSource.h"

#include "platform/FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<FileByteSource> FileByteSource::open(const QString& path, QString* error) {
  const QByteArray p = FileNames::encode(path);
  // Without O_NONBLOCK, opening a FIFO that has no writer would block here, before fstat could
  // refuse it; the flag is cleared again once the file has passed.
  const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = QStringLiteral("not a regular file");
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto s = std::unique_ptr<FileByteSource>(new FileByteSource());
  s->fd_ = fd;
  return s;
}

int64_t FileByteSource::read(void* buffer, int64_t bytes) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size_t(bytes));
    // A signal can interrupt read before any byte arrives; that is a retry, not an error.
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

int64_t FileByteSource::seek(int64_t offset, int whence) { return ::lseek(fd_, offset, whence); }
