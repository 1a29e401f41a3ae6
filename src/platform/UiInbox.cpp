/*
 * Wakes the creating thread's event loop through an eventfd counter.
 */
#include "platform/UiInbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>

UiWake::UiWake(std::function<void()> onWake, QObject* parent) : QObject(parent), onWake_(std::move(onWake)) {
  fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd_ < 0) qFatal("korvo: eventfd failed");
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    // Reading resets the counter, so several wakes may end in one onWake_ call.
    eventfd_t count = 0;
    ::eventfd_read(fd_, &count);
    onWake_();
  });
}

UiWake::~UiWake() {
  // The notifier goes first, so it never watches a closed descriptor.
  delete notifier_;
  if (fd_ >= 0) ::close(fd_);
}

void UiWake::wake() noexcept { ::eventfd_write(fd_, 1); }
