#include <QCoreApplication>
#include <QEventLoop>
#include <thread>
#include <gtest/gtest.h>

#include "platform/UiInbox.h"
#include "support/CoreApp.h"

namespace {

void runEventsFor(int ms) {
  QEventLoop loop;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) loop.processEvents(QEventLoop::AllEvents, 5);
}

// Values pushed from another thread, lazy ones among them, arrive in the
// order pushed; while the UI collects on its tick, a lazy value waits for
// the tick (or for an urgent value behind it), and turning collection off
// hands over what waits.
TEST(UiInbox, LazyValuesWaitForTheTickAndKeepTheirOrder) {
  coreApp();
  std::vector<int> got;
  UiInbox<int> inbox([&](int& v) { got.push_back(v); });

  std::thread([&] { inbox.push(1); inbox.pushLazy(2); }).join();
  runEventsFor(50);
  EXPECT_EQ(got, (std::vector<int>{1, 2})) << "not collecting: a lazy value wakes the UI";

  inbox.collectOnTick(true);
  std::thread([&] { inbox.pushLazy(3); }).join();
  runEventsFor(50);
  EXPECT_EQ(got.size(), 2u) << "collecting: the lazy value waits for the tick";
  inbox.drain();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));

  std::thread([&] { inbox.pushLazy(4); inbox.push(5); }).join();
  runEventsFor(50);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5})) << "an urgent value brings the lazy one before it";

  std::thread([&] { inbox.pushLazy(6); }).join();
  inbox.collectOnTick(false);
  EXPECT_EQ(got.back(), 6) << "the tick stopped: what waited is handed over";
}

}  // namespace
