#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <future>
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "support/CoreApp.h"

namespace {

TEST(SingleInstance, OnlyOneHolderPerProgramDirectory) {
  coreApp();
  QTemporaryDir dir;
  const QString d = dir.path() + "/";
  SingleInstance first(d), second(d);
  EXPECT_TRUE(first.acquire());
  EXPECT_FALSE(second.acquire());
  QTemporaryDir other;
  SingleInstance elsewhere(other.path() + "/");
  EXPECT_TRUE(elsewhere.acquire());
}

TEST(SingleInstance, HandOffWritesTheFileAndWaitsForTheAnswer) {
  coreApp();
  QTemporaryDir dir;
  const QString d = dir.path() + "/";
  SingleInstance running(d);
  ASSERT_TRUE(running.acquire());
  ASSERT_TRUE(running.listen());
  running.deliver();
  QString seen;
  QObject::connect(&running, &SingleInstance::handOffReceived, [&](const QString& song) { seen = song; });
  auto answered = std::async(std::launch::async, [&] { return SingleInstance::handOff(d, "/music/y.mp3", 3000); });
  QElapsedTimer t;
  t.start();
  while (answered.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && t.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(answered.get());
  EXPECT_EQ(seen, "/music/y.mp3");
  // The shared file is still written, for launches of older versions.
  EXPECT_EQ(IniFile(SingleInstance::handOffFile(d)).readString("FileToPlay", "Song", ""), "/music/y.mp3");
}

// 1, 2 and 20 launches at the same moment, some before the instance
// listens and all before its window is ready: every path arrives exactly
// once, odd names included, and every launch hears that it was taken.
TEST(SingleInstance, ConcurrentHandOffsAllArriveOnce) {
  coreApp();
  for (int launches : {1, 2, 20}) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    SingleInstance running(d);
    ASSERT_TRUE(running.acquire());
    QStringList seen;
    QObject::connect(&running, &SingleInstance::handOffReceived, [&](const QString& song) { seen << song; });
    QStringList sent;
    std::vector<std::future<bool>> answers;
    for (int i = 0; i < launches; ++i) {
      sent << QString("/music/%1 odd %%20 name\nline.mp3").arg(i);
      answers.push_back(std::async(std::launch::async, [d, s = sent.last()] { return SingleInstance::handOff(d, s, 5000); }));
    }
    QThread::msleep(100);  // the launches are already knocking
    ASSERT_TRUE(running.listen());
    QElapsedTimer t;
    t.start();
    const auto allDone = [&] {
      for (auto& a : answers)
        if (a.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) return false;
      return true;
    };
    while (!allDone() && t.elapsed() < 8000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (auto& a : answers) EXPECT_TRUE(a.get()) << launches;
    EXPECT_TRUE(seen.isEmpty());  // held until the window is ready
    running.deliver();
    QStringList sortedSeen = seen, sortedSent = sent;
    sortedSeen.sort();
    sortedSent.sort();
    EXPECT_EQ(sortedSeen, sortedSent) << launches;
  }
}

TEST(SingleInstance, HandOffToAHungInstanceGivesUpInTime) {
  coreApp();
  QTemporaryDir dir;
  const QString d = dir.path() + "/";
  // A server that accepts and never answers: the event loop is not run.
  QLocalServer hung;
  QLocalServer::removeServer(SingleInstance::serverName(d));
  ASSERT_TRUE(hung.listen(SingleInstance::serverName(d)));
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(SingleInstance::handOff(d, "/x.mp3", 1500));
  EXPECT_LT(t.elapsed(), 2500);
  // Nobody listening at all: also a quick, quiet failure.
  hung.close();
  t.restart();
  EXPECT_FALSE(SingleInstance::handOff(d, "/x.mp3", 1500));
  EXPECT_LT(t.elapsed(), 2500);
}

}  // namespace
