#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class QSocketNotifier;

// Wakes the thread that made it (the UI thread) from any other thread.
// An eventfd watched by a socket notifier: the wake carries no data and
// touches no Qt object off the UI thread.
class UiWake : public QObject {
  Q_OBJECT
 public:
  explicit UiWake(std::function<void()> onWake, QObject* parent = nullptr);
  ~UiWake() override;
  // Any thread; async-signal-safe.
  void wake() noexcept;

 private:
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> onWake_;
};

// Hands values from worker threads to the UI thread, which handles them in
// the order pushed. The values travel under a mutex of this file's own, so
// the hand-over is visible to ThreadSanitizer (Qt's queued events, posted
// through an uninstrumented library, are not).
template <class T>
class UiInbox {
 public:
  // handler runs on the UI thread, once per value.
  explicit UiInbox(std::function<void(T&)> handler)
      : handler_(std::move(handler)), wake_([this] { drain(); }) {}

  // Any thread.
  void push(T value) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(std::move(value));
    }
    wake_.wake();
  }

  // Any thread. A value that can wait for the UI's next tick: while the UI
  // says it ticks (collectOnTick), it is handed over at that tick instead of
  // waking the UI thread for itself.
  void pushLazy(T value) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(std::move(value));
    }
    if (!collectedOnTick_.load()) wake_.wake();
  }

  // UI thread. Turning it off hands over what waits, so nothing pushed
  // while it was on is left behind.
  void collectOnTick(bool on) {
    collectedOnTick_.store(on);
    if (!on) drain();
  }

  // UI thread: handles what has been pushed so far.
  void drain() {
    std::vector<T> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(items_);
    }
    for (T& v : batch) handler_(v);
  }

 private:
  std::function<void(T&)> handler_;
  std::mutex mutex_;
  std::vector<T> items_;
  std::atomic<bool> collectedOnTick_{false};
  UiWake wake_;
};
