/*
 * Carries a termination signal out of the C handler into Qt's event loop. The handler writes a
 * byte to one end of a socket pair, and a notifier on the other end turns it into closeRequested.
 */
#include "platform/SignalCloser.h"

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {
int pipeFds[2] = {-1, -1};

// Async-signal-safe: one write to the socket pair, and errno as it was,
// since the interrupted code may be about to read it.
extern "C" void onSignal(int) noexcept {
  const int saved = errno;
  const char b = 1;
  [[maybe_unused]] ssize_t r = ::write(pipeFds[1], &b, 1);
  errno = saved;
}
}  // namespace

void SignalCloser::installHandlers() {
  // The constructor calls this again, so a second call must keep the existing pair: it may already
  // hold an early signal's byte.
  if (pipeFds[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeFds) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

SignalCloser::SignalCloser(QObject* parent) : QObject(parent) {
  installHandlers();
  if (pipeFds[0] < 0) return;
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buf[16];
    // Reads until the non-blocking socket is empty, so signals that pile up give one
    // closeRequested.
    while (::read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    emit closeRequested();
  });
}

SignalCloser::~SignalCloser() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}
