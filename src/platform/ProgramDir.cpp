/*
 * Works out where the player finds what was shipped with it and where it keeps its own files. Both
 * searches start from the executable's folder, looking beside it and in the matching folders of an
 * installed tree. The writable folder is the first that fits of KORVO_HOME, the executable's
 * folder and the user's data folder. The shipped and writable answers are kept in two unlocked
 * globals until reset() empties them.
 */
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString cached;
QString cachedShipped;

QString withSlash(QString p) {
  if (!p.endsWith('/')) p += '/';
  return p;
}

}  // namespace

namespace ProgramDir {

QString executableFolder() {
  // Qt knows the executable's folder only once the application object exists; before that the
  // kernel's link to the running binary is resolved.
  return QCoreApplication::instance()
             ? QCoreApplication::applicationDirPath()
             : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString shippedFolder() {
  if (!cachedShipped.isEmpty()) return cachedShipped;
  const QString exeDir = executableFolder();
  const QString installed = QDir::cleanPath(exeDir + "/../share/korvo");
  // The installed folder is taken only when it alone has KorvoSkins. With both or neither present,
  // the executable's folder wins.
  cachedShipped = QFileInfo(exeDir + "/KorvoSkins").isDir() || !QFileInfo(installed + "/KorvoSkins").isDir()
                      ? exeDir
                      : installed;
  return cachedShipped;
}

QString launcher() {
  const QString front = executableFolder() + "/korvo";
  // A folder can pass the executable test too, hence isFile().
  if (QFileInfo(front).isExecutable() && QFileInfo(front).isFile()) return front;
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString libraryFolder() {
  const QString exeDir = executableFolder();
  const QString installed = QDir::cleanPath(exeDir + "/../lib/korvo");
  // A vqf.dll beside the executable wins over an existing installed folder.
  return QFileInfo(installed).isDir() && !QFileInfo::exists(exeDir + "/vqf.dll") ? installed : exeDir;
}

QString path() {
  if (!cached.isEmpty()) return cached;
  const QString exeDir = executableFolder();
  const QString shipped = shippedFolder();
  const QString home = qEnvironmentVariable("KORVO_HOME");
  if (!home.isEmpty()) {
    QDir().mkpath(home);
    // A relative KORVO_HOME is resolved against the working directory now; the cached answer no
    // longer depends on it.
    cached = withSlash(QFileInfo(home).absoluteFilePath());
    return cached;
  }
  // An installed player (its data in ../share/korvo) keeps the user's
  // things in the user's folder even when it may write beside itself.
  if (shipped == exeDir && QFileInfo(exeDir).isWritable()) {
    cached = withSlash(exeDir);
    return cached;
  }
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
  const QString dir = withSlash(data + "/korvo");
  QDir().mkpath(dir);
  cached = dir;
  return cached;
}

QString file(const QString& name) { return path() + name; }

QString whyNotWritable() {
  const QString dir = path();
  // path() caches its answer even when making the folder failed, so it is tried again here.
  if (!QDir().mkpath(dir)) return QStringLiteral("the folder %1 cannot be made").arg(dir);
  // Permissions alone do not tell (a read-only file system, say, or a
  // root that may write anywhere the folder could be made):
  // a file is made and removed.
  const QByteArray probe = QFile::encodeName(dir + ".korvo-write-test");
  const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return QStringLiteral("%1 cannot be written (%2)").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
  ::close(fd);
  ::unlink(probe.constData());
  return QString();
}

void reset() {
  cached.clear();
  cachedShipped.clear();
}

}  // namespace ProgramDir
