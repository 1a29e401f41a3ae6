/*
 * Gives each user and program folder a socket address of their own and passes a path across it.
 * The receiving side waits on the descriptor from listenAt(); the sending side builds its line
 * with messageFor() and gives it to send(), which checks the peer before it writes. Both sides
 * must arrive at the same socketPath(), so another runtime folder or another spelling of the
 * program folder leads to a different socket.
 */
#include "platform/HandOffSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace HandOffSocket {

namespace {

long long nowMs() {
  // The monotonic clock keeps a deadline right when the system time is set meanwhile.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

bool isFolder(const char* p) {
  struct stat st {};
  return p && *p && ::stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

bool fill(sockaddr_un& a, const std::string& path) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  // The closing NUL must fit too, and the copy below includes it; a longer path is refused rather
  // than cut, since a cut one would name another socket.
  if (path.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::string serverName(const std::string& programDir) {
  // FNV-1a, 64 bits: a name per folder, not a secret.
  std::uint64_t h = 1469598103934665603ULL;
  // Unsigned, so bytes above 0x7F hash alike whether or not plain char is signed.
  for (unsigned char c : programDir) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "korvo-%u-%016llx", unsigned(::getuid()), static_cast<unsigned long long>(h));
  return buf;
}

std::string runtimeFolder() {
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); isFolder(r)) return r;
  if (const char* t = std::getenv("TMPDIR"); isFolder(t)) return t;
  return "/tmp";
}

std::string socketPath(const std::string& programDir) { return runtimeFolder() + "/" + serverName(programDir); }

std::string percentEncode(const std::string& bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (unsigned char c : bytes) {
    // A space becomes %20 and a line break %0A, so no path can end the message line early.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string messageFor(const std::string& path) { return kMessage + percentEncode(path) + "\n"; }

bool peerIsUs(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel supplies these credentials; the peer does not send them.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred && cred.uid == ::getuid();
}

int listenAt(const std::string& path) {
  sockaddr_un a;
  if (!fill(a, path)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  // Made user-only from its first moment, not chmod-ed after the fact.
  const mode_t old = ::umask(0177);
  // A new socket file gets 0777 less the umask, here 0600. The old mask comes back before the
  // result is looked at, so a failed bind restores it as well.
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  ::umask(old);
  if (bound != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool listening(const std::string& path) {
  sockaddr_un a;
  if (!fill(a, path)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && peerIsUs(fd);
  ::close(fd);
  return up;
}

Sent send(const std::string& path, const std::string& message, int timeoutMs) {
  sockaddr_un a;
  if (!fill(a, path)) return Sent::NobodyListening;
  const long long deadline = nowMs() + timeoutMs;
  // Never below 1: a zero send timeout would mean no limit, and a negative one would let poll wait
  // forever.
  const auto left = [&] { return int(std::max(1LL, deadline - nowMs())); };
  bool anyone = false;
  while (nowMs() < deadline) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Sent::NotTaken;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      ::usleep(10000);
      // Only a failed connection is tried again, after 10 ms; once connected, every way out of the
      // loop body returns.
      continue;
    }
    anyone = true;
    // Only a player of this user may be told what this user plays.
    if (!peerIsUs(fd)) {
      ::close(fd);
      return Sent::NotTaken;
    }
    // 1500 ms left become 1 s and 500000 µs.
    const timeval tv{left() / 1000, (left() % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::size_t off = 0;
    while (off < message.size()) {
      // Without MSG_NOSIGNAL a peer that has gone away would end this process with SIGPIPE instead
      // of giving an error.
      const ssize_t n = ::send(fd, message.data() + off, message.size() - off, MSG_NOSIGNAL);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        ::close(fd);
        return Sent::NotTaken;
      }
      off += std::size_t(n);
    }
    std::string answer;
    char buf[16];
    // The answer may arrive in pieces, so reading goes on to the line break, or until 16 bytes
    // have come without one.
    while (answer.find('\n') == std::string::npos && answer.size() < sizeof buf) {
      pollfd p{fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, left());
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, std::size_t(n));
    }
    ::close(fd);
    // The whole text must match: a timeout, a cut answer or extra bytes all count as not taken.
    return answer == kAnswer ? Sent::Taken : Sent::NotTaken;
  }
  return anyone ? Sent::NotTaken : Sent::NobodyListening;
}

}  // namespace HandOffSocket
