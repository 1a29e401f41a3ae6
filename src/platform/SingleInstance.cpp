#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/FileNames.h"
#include "platform/HandOffSocket.h"
#include "platform/IniFile.h"

using HandOffSocket::kAnswer;
using HandOffSocket::kBareMessage;
using HandOffSocket::kMaxLine;
using HandOffSocket::kMessage;

namespace {

// A launch sends its line at once; a peer that says nothing for this long
// holds a descriptor for nothing.
constexpr int kIdlePeerMs = 5000;
// How long accepting rests when the process is out of descriptors: asking
// again at once would spin, the connection still queued.
constexpr int kRetryAcceptMs = 100;
// Peers served at once; more wait in the listening queue.
constexpr std::size_t kMaxPeers = 64;

long long nowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// One later launch talking to us: its line arrives in pieces.
struct Peer {
  int fd;
  QByteArray line;
  long long since;
};

}  // namespace

SingleInstance::SingleInstance(QString programDir, QObject* parent)
    : QObject(parent), dir_(std::move(programDir)) {}

SingleInstance::~SingleInstance() {
  if (thread_.joinable()) {
    ::eventfd_write(stopFd_, 1);
    thread_.join();
  }
  if (stopFd_ >= 0) ::close(stopFd_);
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
  if (thread_.joinable()) return true;
  // We hold the lock, so any socket of that name is a dead instance's.
  listenFd_ = HandOffSocket::listenAt(HandOffSocket::socketPath(dir_.toStdString()));
  if (listenFd_ < 0) return false;
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd_ < 0) return false;
  inbox_ = std::make_unique<UiInbox<QString>>([this](QString& song) { received(song); });
  thread_ = std::thread([this] { serve(); });
  return true;
}

void SingleInstance::received(const QString& song) {
  if (delivering_)
    emit handOffReceived(song);
  else
    waiting_ << song;
}

void SingleInstance::deliver() {
  // What the listener took and the window has not yet heard of waited too.
  if (inbox_) inbox_->drain();
  delivering_ = true;
  while (!waiting_.isEmpty()) emit handOffReceived(waiting_.takeFirst());
}

std::optional<QString> SingleInstance::songOf(const QByteArray& line, const QString& handOffFile) {
  if (line == kBareMessage) {
    // An older launch: the path is only in the shared file.
    return IniFile(handOffFile).readString("FileToPlay", "Song", "song");
  }
  if (!line.startsWith(kMessage) || line.size() > qsizetype(kMaxLine)) return std::nullopt;
  const QByteArray path = QByteArray::fromPercentEncoding(line.mid(qsizetype(strlen(kMessage))).chopped(1));
  // No file name holds a NUL: the rest would be cut off and another file
  // played. Not taken, and the launch says so.
  if (path.contains('\0')) return std::nullopt;
  return FileNames::decode(path);
}

// Runs on the listener's own thread, so a launch hears that its file was
// taken however busy the window is: the answer goes out as soon as the
// line is whole, and the window acts on the file when it can.
void SingleInstance::serve() {
  std::vector<Peer> peers;
  long long restUntil = 0;
  const auto drop = [&](std::size_t i) {
    ::close(peers[i].fd);
    peers.erase(peers.begin() + qsizetype(i));
  };
  for (;;) {
    const long long now = nowMs();
    std::vector<pollfd> fds{{stopFd_, POLLIN, 0}};
    const bool accepting = now >= restUntil && peers.size() < kMaxPeers;
    if (accepting) fds.push_back({listenFd_, POLLIN, 0});
    const std::size_t first = fds.size();
    // Woken by a peer's line, a new launch, the end of a rest or the first
    // idle peer's time running out.
    long long wake = now < restUntil ? restUntil : -1;
    for (const Peer& p : peers) {
      fds.push_back({p.fd, POLLIN, 0});
      wake = wake < 0 ? p.since + kIdlePeerMs : std::min(wake, p.since + kIdlePeerMs);
    }
    const int timeout = wake < 0 ? -1 : int(std::clamp(wake - now, 1LL, 60000LL));
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    if (fds[0].revents) return;

    // Peers first, from the back, so dropping one moves none still to read.
    for (std::size_t i = peers.size(); i-- > 0;) {
      if (!fds[first + i].revents) {
        if (nowMs() - peers[i].since > kIdlePeerMs) drop(i);
        continue;
      }
      Peer& p = peers[i];
      char buf[4096];
      const ssize_t n = ::recv(p.fd, buf, sizeof buf, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) {
        drop(i);  // gone before the line was whole
        continue;
      }
      p.line.append(buf, n);
      const qsizetype end = p.line.indexOf('\n');
      if (end < 0) {
        // Anything but the one message is not a hand-off.
        if (p.line.size() > qsizetype(kMaxLine)) drop(i);
        continue;
      }
      const std::optional<QString> song = songOf(p.line.left(end + 1), handOffFile(dir_));
      if (song) ::send(p.fd, kAnswer, strlen(kAnswer), MSG_NOSIGNAL);
      drop(i);
      if (song) inbox_->push(*song);
    }

    if (accepting && fds[1].revents) {
      while (peers.size() < kMaxPeers) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) restUntil = nowMs() + kRetryAcceptMs;
          break;
        }
        // Another user's process has nothing to hand us.
        if (!HandOffSocket::peerIsUs(fd)) {
          ::close(fd);
          continue;
        }
        peers.push_back(Peer{fd, {}, nowMs()});
      }
    }
  }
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
