/*
 * Replaces files through a synced temporary and clears away the temporaries that a killed process
 * leaves behind. In the replacement each step runs only while the earlier ones succeeded, and the
 * first failure records its errno and wording, so one exit deletes the temporary and reports it.
 * The cleanup goes by file name first, then by process, file type and owner.
 */
#include "platform/AtomicFile.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

#include "platform/FileNames.h"

namespace {

std::atomic<AtomicFile::WriteFn> writer{nullptr};

QString why(const char* what, int err) { return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(strerror(err))); }

bool writeAll(int fd, const QByteArray& bytes, int* err) {
  const AtomicFile::WriteFn fn = writer.load();
  const char* p = bytes.constData();
  size_t left = size_t(bytes.size());
  while (left > 0) {
    const ssize_t n = fn ? fn(fd, p, left) : ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 sets no errno and would loop forever, so it counts as a full disk.
    if (n <= 0) {
      *err = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

}  // namespace

namespace AtomicFile {

void setWriterForTests(WriteFn fn) { writer.store(fn); }

bool write(const QString& path, const QByteArray& bytes, QString* error) {
  const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  // Being in the target's folder keeps the rename within one file system; mkostemp puts the real
  // name into this buffer.
  QByteArray temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = why("cannot create a file in its folder", errno);
    return false;
  }
  // The replacement keeps the old file's permissions (a new one gets the
  // usual ones for the user's umask).
  struct stat st {};
  mode_t mode = 0666;
  if (::stat(target.constData(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The umask can be read only by setting it, hence the second call; 022 turns 0666 into 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  int err = 0;
  bool ok = writeAll(fd, bytes, &err);
  const char* failed = "cannot write";
  if (ok && ::fchmod(fd, mode) != 0) {
    err = errno;
    ok = false;
    failed = "cannot set the permissions";
  }
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
    failed = "cannot flush to disk";
  }
  // Runs after a failure too, but then keeps the earlier error.
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
    failed = "cannot write";
  }
  if (ok && ::rename(temp.constData(), target.constData()) != 0) {
    err = errno;
    ok = false;
    failed = "cannot replace the file";
  }
  if (!ok) {
    ::unlink(temp.constData());
    if (error) *error = why(failed, err);
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  // The new file is already in place, so a failure here is not reported.
  if (const int d = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}

}  // namespace AtomicFile

int AtomicFile::removeLeftovers(const QString& folder) {
  // Only names this program makes: a settings or list file's name, a dot
  // and mkostemp's six characters; a launch's "songtoplay.ini.launch-PID".
  static const QRegularExpression temp(QStringLiteral(R"(^.+\.(ini|m3u|pls)\.[A-Za-z0-9]{6}$)"));
  static const QRegularExpression launch(QStringLiteral(R"(^songtoplay\.ini\.launch-(\d+)$)"));
  int removed = 0;
  for (const QString& name : FileNames::filesIn(folder)) {
    // Joined without a separator, so folder must end in a slash.
    const QString path = folder + name;
    bool stale = temp.match(name).hasMatch();
    if (const QRegularExpressionMatch m = launch.match(name); m.hasMatch()) {
      const long pid = m.captured(1).toLong();
      // Signal 0 only tests for existence; EPERM means the process lives under another user, so
      // its file stays.
      stale = pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    struct stat st {};
    if (!stale || ::lstat(FileNames::encode(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::getuid())
      continue;
    if (::unlink(FileNames::encode(path).constData()) == 0) ++removed;
  }
  return removed;
}
