#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTimer>
#include <future>
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/SingleInstance.h"

namespace {

int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};

QCoreApplication& app() {
  static QCoreApplication* a = QCoreApplication::instance() ? QCoreApplication::instance()
                                                            : new QCoreApplication(argc, argv);
  return *a;
}

TEST(SingleInstance, OnlyOneHolderPerProgramDirectory) {
  app();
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
  app();
  QTemporaryDir dir;
  const QString d = dir.path() + "/";
  SingleInstance running(d);
  ASSERT_TRUE(running.acquire());
  ASSERT_TRUE(running.listen());
  QString seen;
  QObject::connect(&running, &SingleInstance::handOffReceived, [&] {
    seen = IniFile(SingleInstance::handOffFile(d)).readString("FileToPlay", "Song", "song");
  });
  auto answered = std::async(std::launch::async, [&] { return SingleInstance::handOff(d, "/music/y.mp3", 3000); });
  QElapsedTimer t;
  t.start();
  while (answered.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && t.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(answered.get());
  EXPECT_EQ(seen, "/music/y.mp3");
}

TEST(SingleInstance, HandOffToAHungInstanceGivesUpInTime) {
  app();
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
