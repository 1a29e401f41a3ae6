#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstring>
#include <future>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/HandOffSocket.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "support/CoreApp.h"

namespace {

// A player of a program folder of its own that listens and delivers.
struct Running {
  Running() : app(coreApp()) { ok = instance.acquire() && instance.listen(); instance.deliver(); }
  QCoreApplication& app;
  QTemporaryDir dir;
  QString d = dir.path() + "/";
  SingleInstance instance{d};
  bool ok = false;
};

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
  Running r;
  ASSERT_TRUE(r.ok);
  SingleInstance& running = r.instance;
  const QString& d = r.d;
  QString seen;
  QObject::connect(&running, &SingleInstance::handOffReceived, [&](const QString& song) { seen = song; });
  auto answered = std::async(std::launch::async, [&] { return SingleInstance::handOff(d, "/music/y.mp3", 3000); });
  QElapsedTimer t;
  t.start();
  while (answered.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && t.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(answered.get());
  // Answered from the listener's thread; the window hears of it next.
  while (seen.isEmpty() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(seen.isEmpty());  // held until the window is ready
    running.deliver();
    while (seen.size() < sent.size() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QStringList sortedSeen = seen, sortedSent = sent;
    sortedSeen.sort();
    sortedSent.sort();
    EXPECT_EQ(sortedSeen, sortedSent) << launches;
  }
}

// The answer comes from the listener's own thread: a window that is busy
// (here: not running its event loop at all) does not turn a launch into a
// false "not taken". A path with a NUL in it is refused, not cut short.
TEST(SingleInstance, ALaunchIsAnsweredWhileTheWindowIsBusyAndANulIsRefused) {
  Running r;
  ASSERT_TRUE(r.ok);
  SingleInstance& running = r.instance;
  const QString& d = r.d;
  QStringList seen;
  QObject::connect(&running, &SingleInstance::handOffReceived, [&](const QString& song) { seen << song; });
  EXPECT_TRUE(SingleInstance::handOff(d, "/music/busy.mp3", 3000));  // on the window's own thread
  const std::string socket = HandOffSocket::socketPath(d.toStdString());
  EXPECT_EQ(HandOffSocket::send(socket, "1025 %2Fmusic%2Fa.mp3%00.m3u\n", 2000), HandOffSocket::Sent::NotTaken);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(seen, QStringList{"/music/busy.mp3"});
}

// Out of descriptors, the listener rests instead of spinning on a
// connection it cannot take, and takes launches again once it can.
TEST(SingleInstance, OutOfDescriptorsTheListenerRestsAndRecovers) {
  Running r;
  ASSERT_TRUE(r.ok);
  const QString& d = r.d;
  const std::string socket = HandOffSocket::socketPath(d.toStdString());
  // Made before the descriptors run out: the sanitizers' checks of a
  // call on an object need one of their own.
  QTimer tick;
  tick.start(50);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  int open = 0;
  for (int fd = 0; fd < int(old.rlim_cur) && fd < 4096; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) ++open;
  rlimit low = old;
  low.rlim_cur = rlim_t(open + 16);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  // Idle connections that use up the rest, on both ends.
  std::vector<int> idle;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      break;
    }
    idle.push_back(fd);
  }
  QThread::msleep(100);
  timespec before{}, after{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
  {
    // The window's loop runs meanwhile, idle unless something spins.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
  const double busyMs = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
  for (int fd : idle) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_LT(busyMs, 150) << "the listener spun while out of descriptors";
  EXPECT_TRUE(SingleInstance::handOff(d, "/music/after.mp3", 3000));
}

// A peer that connects and says nothing is let go after a while: idle
// connections must not hold the listener's descriptors for ever.
TEST(SingleInstance, AnIdlePeerIsLetGo) {
  Running r;
  ASSERT_TRUE(r.ok);
  const std::string socket = HandOffSocket::socketPath(r.d.toStdString());
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 10000), 1) << "still held after 10 s";
  char c;
  EXPECT_EQ(::recv(fd, &c, 1, 0), 0);  // closed, nothing said
  ::close(fd);
}

TEST(SingleInstance, HandOffToAHungInstanceGivesUpInTime) {
  coreApp();
  QTemporaryDir dir;
  const QString d = dir.path() + "/";
  // A server that takes connections and never answers.
  const std::string path = HandOffSocket::socketPath(d.toStdString());
  const int hung = HandOffSocket::listenAt(path);
  ASSERT_GE(hung, 0);
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(SingleInstance::handOff(d, "/x.mp3", 1500));
  EXPECT_LT(t.elapsed(), 2500);
  // Nobody listening at all: also a quick, quiet failure.
  ::close(hung);
  ::unlink(path.c_str());
  t.restart();
  EXPECT_FALSE(SingleInstance::handOff(d, "/x.mp3", 1500));
  EXPECT_LT(t.elapsed(), 2500);
}

// The socket is the user's alone, and a hand-off goes only to a player of
// the same user: a listener of another user gets nothing.
TEST(SingleInstance, TheSocketIsTheUsersAlone) {
  coreApp();
  QTemporaryDir dir;
  const QString d = dir.path() + "/";
  SingleInstance running(d);
  ASSERT_TRUE(running.acquire());
  ASSERT_TRUE(running.listen());
  struct stat st {};
  ASSERT_EQ(::stat(HandOffSocket::socketPath(d.toStdString()).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(HandOffSocket::messageFor("/a b/\xc3\xa9&%.mp3"), "1025 %2Fa%20b%2F%C3%A9%26%25.mp3\n");
  EXPECT_NE(HandOffSocket::serverName("/home/a/"), HandOffSocket::serverName("/home/b/"));
  if (::getuid() != 0) return;
  // Another user (as root the test can be one): its launch is not taken.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const auto sent = HandOffSocket::send(HandOffSocket::socketPath(d.toStdString()), HandOffSocket::messageFor("/x"), 1000);
    ::_exit(sent == HandOffSocket::Sent::Taken ? 1 : 0);
  }
  int status = 0;
  QElapsedTimer t;
  t.start();
  while (::waitpid(child, &status, WNOHANG) == 0 && t.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another user's launch was taken";
}

}  // namespace
