#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/IniFile.h"

namespace {
constexpr char kMessage[] = "1025\n";
constexpr char kAnswer[] = "ok\n";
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

bool SingleInstance::acquire() {
  if (lockFd_ >= 0) return true;
  const QByteArray lockPath = (dir_ + "KorvoCopyMutex.lock").toLocal8Bit();
  const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock possible here: behave as the only instance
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

void SingleInstance::onConnection() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      // Anything but the one message is not a hand-off; drop the peer.
      if (!s->canReadLine()) {
        if (s->bytesAvailable() > 64) s->abort();
        return;
      }
      const QByteArray line = s->readLine(64);
      if (line == kMessage) {
        emit handOffReceived();
        s->write(kAnswer);
        s->flush();
      }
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
  QLocalSocket s;
  s.connectToServer(serverName(programDir));
  if (!s.waitForConnected(timeoutMs)) return false;
  s.write(kMessage);
  const auto left = [&] { return std::max<int>(1, timeoutMs - int(clock.elapsed())); };
  if (!s.waitForBytesWritten(left())) return false;
  while (!s.canReadLine()) {
    if (clock.elapsed() >= timeoutMs || !s.waitForReadyRead(left())) return false;
  }
  return s.readLine(16) == kAnswer;
}
