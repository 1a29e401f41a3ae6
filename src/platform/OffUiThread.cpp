#include "platform/OffUiThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <thread>

void runOffUiThread(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  std::exception_ptr failure;
  if (!app || QThread::currentThread() != app->thread()) {
    work();
    return;
  }
  QEventLoop loop;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Posted, so a quit that comes before exec() below still ends it.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  worker.join();
  if (failure) std::rethrow_exception(failure);
}
