#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/socket.h>

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "platform/FileNames.h"
#include "platform/HandOffSocket.h"
#include "platform/IniFile.h"

using HandOffSocket::kAnswer;
using HandOffSocket::kBareMessage;
using HandOffSocket::kMaxLine;
using HandOffSocket::kMessage;

// One later launch talking to us: its line arrives in pieces.
struct SingleInstance::Peer {
  int fd;
  QSocketNotifier* notifier;
  QByteArray line;
};

SingleInstance::SingleInstance(QString programDir, QObject* parent)
    : QObject(parent), dir_(std::move(programDir)) {}

SingleInstance::~SingleInstance() {
  for (Peer* p : QSet<Peer*>(peers_)) drop(p);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(HandOffSocket::socketPath(dir_.toStdString()).c_str());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::serverName(const QString& programDir) {
  return QString::fromStdString(HandOffSocket::serverName(programDir.toStdString()));
}

QString SingleInstance::handOffFile(const QString& programDir) { return programDir + "songtoplay.ini"; }

QString SingleInstance::runtimeLockFile(const QString& programDir) {
  return QString::fromStdString(HandOffSocket::runtimeFolder()) + "/" + serverName(programDir) + ".lock";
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
  // We hold the lock, so any socket of that name is a dead instance's.
  listenFd_ = HandOffSocket::listenAt(HandOffSocket::socketPath(dir_.toStdString()));
  if (listenFd_ < 0) return false;
  auto* n = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
  connect(n, &QSocketNotifier::activated, this, &SingleInstance::onConnection);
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
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Another user's process has nothing to hand us.
    if (!HandOffSocket::peerIsUs(fd)) {
      ::close(fd);
      continue;
    }
    auto* p = new Peer{fd, new QSocketNotifier(fd, QSocketNotifier::Read, this), {}};
    peers_.insert(p);
    connect(p->notifier, &QSocketNotifier::activated, this, [this, p] { readFrom(p); });
  }
}

void SingleInstance::drop(Peer* p) {
  peers_.remove(p);
  p->notifier->setEnabled(false);
  p->notifier->deleteLater();
  ::close(p->fd);
  delete p;
}

void SingleInstance::readFrom(Peer* p) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(p->fd, buf, sizeof buf, 0);
    if (n > 0) {
      p->line.append(buf, n);
      if (p->line.contains('\n')) break;
      // Anything but the one message is not a hand-off; drop the peer.
      if (qsizetype(p->line.size()) > qsizetype(kMaxLine)) return drop(p);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more to come
    return drop(p);  // gone before the line was whole
  }
  const QByteArray line = p->line.left(p->line.indexOf('\n') + 1);
  QString song;
  if (line == kBareMessage) {
    // An older launch: the path is only in the shared file.
    song = IniFile(handOffFile(dir_)).readString("FileToPlay", "Song", "song");
  } else if (line.startsWith(kMessage) && line.size() <= qsizetype(kMaxLine)) {
    song = FileNames::decode(QByteArray::fromPercentEncoding(line.mid(qsizetype(strlen(kMessage))).chopped(1)));
  } else {
    return drop(p);
  }
  received(song);
  ::send(p->fd, kAnswer, strlen(kAnswer), MSG_NOSIGNAL);
  drop(p);
}

bool SingleInstance::handOff(const QString& programDir, const QString& song, int timeoutMs) {
  {
    IniFile ini(handOffFile(programDir));
    ini.writeString("FileToPlay", "Song", song);
  }
  return HandOffSocket::send(HandOffSocket::socketPath(programDir.toStdString()),
                             HandOffSocket::messageFor(FileNames::encode(song).toStdString()),
                             timeoutMs) == HandOffSocket::Sent::Taken;
}
