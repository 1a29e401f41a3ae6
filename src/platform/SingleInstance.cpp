#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <cstring>

#include "platform/FileNames.h"
#include "platform/IniFile.h"

namespace {
constexpr char kBareMessage[] = "1025\n";
constexpr char kMessage[] = "1025 ";
constexpr char kAnswer[] = "ok\n";
// A path of PATH_MAX bytes, every one percent-encoded.
constexpr qint64 kMaxLine = 3 * 4096 + 16;
}  // namespace

SingleInstance::SingleInstance(QString programDir, QObject* parent)
    : QObject(parent), dir_(std::move(programDir)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::serverName(const QString& programDir) {
  const QByteArray h = QCryptographicHash::hash(programDir.toUtf8(), QCryptographicHash::Sha1).toHex();
  return QStringLiteral("korvo-%1-%2").arg(::getuid()).arg(QString::fromLatin1(h.left(16)));
}

QString SingleInstance::handOffFile(const QString& programDir) { return programDir + "songtoplay.ini"; }

QString SingleInstance::runtimeLockFile(const QString& programDir) {
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QFileInfo(runtime).isDir()) runtime = QDir::tempPath();
  return runtime + "/" + serverName(programDir) + ".lock";
}

bool SingleInstance::acquire() {
  if (lockFd_ >= 0) return true;
  const QByteArray lockPath = (dir_ + "KorvoCopyMutex.lock").toLocal8Bit();
  int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // A program folder that cannot be written (a read-only home) still has
  // one player: the lock is kept in the user's runtime folder instead.
  if (fd < 0) fd = ::open(QFile::encodeName(runtimeLockFile(dir_)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock possible anywhere: behave as the only instance
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

bool SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = serverName(dir_);
  // We hold the lock, so any socket of that name is a dead instance's.
  QLocalServer::removeServer(name);
  if (!server_->listen(name)) return false;
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
  return true;
}

void SingleInstance::received(const QString& song) {
  if (delivering_)
    emit handOffReceived(song);
  else
    waiting_ << song;
}

void SingleInstance::deliver() {
  delivering_ = true;
  while (!waiting_.isEmpty()) emit handOffReceived(waiting_.takeFirst());
}

void SingleInstance::onConnection() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      // Anything but the one message is not a hand-off; drop the peer.
      if (!s->canReadLine()) {
        if (s->bytesAvailable() > kMaxLine) s->abort();
        return;
      }
      const QByteArray line = s->readLine(kMaxLine + 1);
      QString song;
      if (line == kBareMessage) {
        // An older launch: the path is only in the shared file.
        song = IniFile(handOffFile(dir_)).readString("FileToPlay", "Song", "song");
      } else if (line.startsWith(kMessage) && line.endsWith('\n')) {
        song = FileNames::decode(QByteArray::fromPercentEncoding(line.mid(qsizetype(strlen(kMessage))).chopped(1)));
      } else {
        s->abort();
        return;
      }
      received(song);
      s->write(kAnswer);
      s->flush();
      s->disconnectFromServer();
    });
  }
}

bool SingleInstance::handOff(const QString& programDir, const QString& song, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  {
    IniFile ini(handOffFile(programDir));
    ini.writeString("FileToPlay", "Song", song);
  }
  const auto left = [&] { return std::max<int>(1, timeoutMs - int(clock.elapsed())); };
  const QByteArray message = kMessage + FileNames::encode(song).toPercentEncoding() + "\n";
  // The running instance may still be starting, or busy with many launches
  // at once: try again until the time is up.
  while (clock.elapsed() < timeoutMs) {
    QLocalSocket s;
    s.connectToServer(serverName(programDir));
    if (!s.waitForConnected(left())) {
      QThread::msleep(20);
      continue;
    }
    // Once the message may have arrived it is never sent again: a path
    // must not arrive twice.
    s.write(message);
    if (!s.waitForBytesWritten(left())) return false;
    while (!s.canReadLine() && clock.elapsed() < timeoutMs && s.waitForReadyRead(left())) {
    }
    return s.canReadLine() && s.readLine(16) == kAnswer;
  }
  return false;
}
