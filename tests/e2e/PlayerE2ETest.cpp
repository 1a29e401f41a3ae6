// The whole player, as a user starts it: a fresh program directory, the
// wav: output, headless Qt, signals and second launches.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <signal.h>
#include <thread>

#include "platform/IniFile.h"
#include "support/IcyServer.h"
#include "support/PulseServer.h"
#include "support/TestMedia.h"

namespace {

struct Session {
  QTemporaryDir dir;
  QString home = dir.filePath("home");
  QString wav = dir.filePath("out.wav");

  QProcessEnvironment env() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("KORVO_HOME", home);
    e.insert("KORVO_SYSTEM_DIR", dir.filePath("system"));
    e.insert("KORVO_AUDIO", "wav:" + wav);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    return e;
  }
  std::unique_ptr<QProcess> start(const QStringList& args, QProcessEnvironment e = {}) const {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(e.isEmpty() ? env() : e);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(KORVO_BINARY, args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
  }
  double secondsWritten() const { return double(QFileInfo(wav).size() - 44) / (44100 * 4); }
  QString setting(const QString& key) const {
    return IniFile(home + "/Korvo.ini").readString("Properties", key, "<absent>");
  }
};

using testmedia::waitFor;

int terminate(QProcess& p) {
  ::kill(pid_t(p.processId()), SIGTERM);
  EXPECT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  return p.exitCode();
}

// Mono mix of interleaved stereo.
std::vector<double> mono(const std::vector<int16_t>& s) {
  std::vector<double> m(s.size() / 2);
  for (size_t i = 0; i < m.size(); ++i) m[i] = (double(s[i * 2]) + s[i * 2 + 1]) / 2;
  return m;
}

std::pair<size_t, size_t> audibleRange(const std::vector<double>& m) {
  size_t first = 0, last = m.size();
  while (first < m.size() && std::fabs(m[first]) < 64) ++first;
  while (last > first && std::fabs(m[last - 1]) < 64) --last;
  return {first, last};
}

double correlation(const std::vector<double>& a, size_t ai, const std::vector<double>& b, size_t bi, size_t n) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += a[ai + i] * b[bi + i];
    aa += a[ai + i] * a[ai + i];
    bb += b[bi + i] * b[bi + i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The best correlation of n samples of out from o0 with expect from e0,
// out shifted by up to 256 samples either way.
double alignedCorrelation(const std::vector<double>& out, size_t o0, const std::vector<double>& expect, size_t e0,
                          size_t n) {
  double best = -1;
  for (int lag = -256; lag <= 256; ++lag) {
    const long oi = long(o0) + lag;
    if (oi < 0 || size_t(oi) + n > out.size()) continue;
    best = std::max(best, correlation(out, size_t(oi), expect, e0, n));
  }
  return best;
}

TEST(Player, PlaysAnMp3AsFfmpegDecodesItAndSavesItsStateOnSigterm) {
  Session s;
  const QString mp3 = s.dir.filePath("song.mp3"), ref = s.dir.filePath("ref.wav");
  if (!testmedia::makeMp3(mp3, 4.0) || !testmedia::haveTool("ffmpeg")) GTEST_SKIP() << "sox, lame and ffmpeg are needed";
  ASSERT_TRUE(testmedia::run("ffmpeg", {"-v", "quiet", "-y", "-i", mp3, "-f", "wav", "-acodec", "pcm_s16le", "-ar",
                                        "44100", "-ac", "2", ref}));
  auto p = s.start({mp3});
  ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 5.5; }, 30000));
  EXPECT_EQ(terminate(*p), 0);

  const auto out = mono(testmedia::readWav(s.wav)), expect = mono(testmedia::readWav(ref));
  const auto [o0, o1] = audibleRange(out);
  const auto [e0, e1] = audibleRange(expect);
  ASSERT_LT(o0, o1);
  EXPECT_NEAR(double(o1 - o0) / 44100, double(e1 - e0) / 44100, 0.050);
  // Align on the best lag near the first audible sample.
  EXPECT_GT(alignedCorrelation(out, o0, expect, e0, std::min(o1 - o0, e1 - e0) - 600), 0.99);

  EXPECT_EQ(s.setting("LastStream"), mp3);
  for (const char* key : {"m3u", "X", "Y", "Playlist", "OnTop", "Rep", "Shuf", "StopAtEOF", "Vis", "PlayerMode",
                          "EQEnabled", "TimeCode", "FadeSpeed", "FadeMode", "OpenDir", "SaveDir", "CheckDefault"})
    EXPECT_NE(s.setting(key), "<absent>") << key;
  EXPECT_EQ(s.setting("PlayerMode"), "Main_Menu");
  EXPECT_EQ(s.setting("m3u"), "");
}

TEST(Player, ASecondLaunchHandsItsFileToTheFirst) {
  Session s;
  const QString a = s.dir.filePath("a.mp3"), b = s.dir.filePath("b.mp3");
  if (!testmedia::makeMp3(a, 30.0) || !testmedia::makeMp3(b, 3.0)) GTEST_SKIP() << "sox and lame are needed";
  auto first = s.start({a});
  ASSERT_TRUE(waitFor([&] { return s.setting("LastStream") == a && s.secondsWritten() > 0.5; }, 20000));

  QElapsedTimer t;
  t.start();
  auto second = s.start({b});
  ASSERT_TRUE(second->waitForFinished(5000));
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(waitFor([&] { return s.setting("LastStream") == b; }, 5000));
  EXPECT_FALSE(QFileInfo::exists(s.home + "/songtoplay.ini"));

  // The hand-off is the launcher's alone: it sets the VQF library up, as
  // every launch does, and loads none of the player's own libraries.
  {
    QProcess quick;
    QProcessEnvironment e = s.env();
    e.insert("LD_DEBUG", "libs");
    quick.setProcessEnvironment(e);
    quick.start(KORVO_BINARY, {a});
    ASSERT_TRUE(quick.waitForFinished(5000));
    EXPECT_EQ(quick.exitCode(), 0);
    const QByteArray loaded = quick.readAllStandardError();
    EXPECT_TRUE(loaded.contains("vqf.dll")) << loaded.right(2000).toStdString();
    for (const char* lib : {"libQt6Gui", "libQt6Core", "libSDL2", "libavformat", "libmpg123", "libcurl"})
      EXPECT_FALSE(loaded.contains(lib)) << lib;
  }

  // A launch without an argument just ends.
  auto bare = s.start({});
  ASSERT_TRUE(bare->waitForFinished(5000));
  EXPECT_EQ(bare->exitCode(), 0);

  // With the first instance hung, a later launch still ends in time.
  ::kill(pid_t(first->processId()), SIGSTOP);
  t.restart();
  auto third = s.start({a});
  EXPECT_TRUE(third->waitForFinished(8000));
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_NE(third->exitCode(), 0);  // and says its file was not taken
  ::kill(pid_t(first->processId()), SIGCONT);
  EXPECT_EQ(terminate(*first), 0);
}

// A program folder that cannot be written (here it would lie under a plain
// file; a read-only home is the same to the player): the user is told once
// why nothing will be kept, and a second launch still hands its file over.
TEST(Player, NoWritableProgramFolderIsSaidAndOnePlayerStillRuns) {
  Session s;
  const QString a = s.dir.filePath("a.mp3"), b = s.dir.filePath("b.mp3");
  if (!testmedia::makeMp3(a, 30.0) || !testmedia::makeMp3(b, 3.0)) GTEST_SKIP() << "sox and lame are needed";
  testmedia::writeFile(s.dir.filePath("plain-file"), "not a folder");
  QProcessEnvironment e = s.env();
  e.insert("KORVO_HOME", s.dir.filePath("plain-file/home"));
  QDir().mkpath(s.dir.filePath("runtime"));
  e.insert("XDG_RUNTIME_DIR", s.dir.filePath("runtime"));

  QProcess first;
  first.setProcessEnvironment(e);
  first.start(KORVO_BINARY, {a});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 0.5; }, 20000));

  auto second = s.start({b}, e);
  ASSERT_TRUE(second->waitForFinished(5000));
  EXPECT_EQ(second->exitCode(), 0) << "the running player took the file";
  EXPECT_EQ(first.state(), QProcess::Running);

  EXPECT_EQ(terminate(first), 0);
  const QString said = QString::fromLocal8Bit(first.readAllStandardError());
  EXPECT_EQ(said.count("will not be kept"), 1) << said.toStdString();
  EXPECT_TRUE(said.contains("plain-file/home")) << said.toStdString();
}

// A file manager opening twenty files starts twenty launches at once, here
// while the first instance is still starting: none is lost, the first of
// them plays and all twenty are in the playlist.
TEST(Player, TwentyLaunchesAtOnceLoseNothing) {
  Session s;
  QStringList files;
  for (int i = 0; i < 20; ++i) {
    files << s.dir.filePath(QString("f%1.mp3").arg(i, 2, 10, QChar('0')));
    if (!testmedia::makeMp3(files.last(), 1.2)) GTEST_SKIP() << "sox and lame are needed";
  }
  QDir().mkpath(s.home);
  IniFile(s.home + "/Korvo.ini").writeString("Properties", "m3u", "korvopl.m3u");
  auto first = s.start({});
  // As soon as it holds the instance lock (long before its window is up):
  // a launch before that would itself become the first instance.
  const QByteArray lock = QFile::encodeName(s.home + "/KorvoCopyMutex.lock");
  // (Read from /proc/locks: trying the lock ourselves could take it from it.)
  ASSERT_TRUE(waitFor([&] {
    struct stat st {};
    if (::stat(lock.constData(), &st) != 0) return false;
    const QString inode = ":" + QString::number(st.st_ino);
    for (const QString& line : QString::fromLatin1(testmedia::readFile("/proc/locks")).split('\n')) {
      const QStringList f = line.simplified().split(' ');
      if (f.size() > 5 && f[1] == "FLOCK" && f[5].endsWith(inode)) return true;
    }
    return false;
  }, 10000));
  std::vector<std::unique_ptr<QProcess>> launches;
  for (const QString& f : files) launches.push_back(s.start({f}));
  for (auto& l : launches) {
    ASSERT_TRUE(l->waitForFinished(10000));
    EXPECT_EQ(l->exitCode(), 0);
  }
  EXPECT_TRUE(waitFor([&] { return files.contains(s.setting("LastStream")); }, 5000));
  EXPECT_EQ(terminate(*first), 0);
  QStringList saved = QString::fromUtf8(testmedia::readFile(s.home + "/korvopl.m3u")).split("\r\n", Qt::SkipEmptyParts);
  saved.sort();
  EXPECT_EQ(saved, files);
}

// The same with no player running yet: one launch becomes the player and
// the others find it starting. Every file, the new player's own too, ends
// in the playlist, and every launch says its file was taken.
TEST(Player, ABurstOfLaunchesWithNoPlayerRunningLosesNothing) {
  Session s;
  QStringList files;
  for (int i = 0; i < 6; ++i) {
    files << s.dir.filePath(QString("b%1.mp3").arg(i));
    if (!testmedia::makeMp3(files.last(), 1.2)) GTEST_SKIP() << "sox and lame are needed";
  }
  QDir().mkpath(s.home);
  IniFile(s.home + "/Korvo.ini").writeString("Properties", "m3u", "korvopl.m3u");
  std::vector<std::unique_ptr<QProcess>> launches;
  for (const QString& f : files) launches.push_back(s.start({f}));
  QProcess* player = nullptr;
  ASSERT_TRUE(waitFor([&] {
    int running = 0;
    for (auto& l : launches)
      if (l->state() != QProcess::NotRunning && !l->waitForFinished(0)) {
        ++running;
        player = l.get();
      }
    return running == 1;
  }, 20000)) << [&] {
    std::string states;
    for (auto& l : launches) states += std::to_string(int(l->state())) + " " + l->readAllStandardError().toStdString() + "\n";
    return states;
  }();
  for (auto& l : launches)
    if (l.get() != player) {
      EXPECT_EQ(l->exitCode(), 0) << l->readAllStandardError().toStdString();
    }
  EXPECT_TRUE(waitFor([&] { return files.contains(s.setting("LastStream")); }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the burst is over
  EXPECT_EQ(terminate(*player), 0);
  QStringList saved = QString::fromUtf8(testmedia::readFile(s.home + "/korvopl.m3u")).split("\r\n", Qt::SkipEmptyParts);
  saved.sort();
  EXPECT_EQ(saved, files);
}

// A file manager starts the player with every selected file: the first
// plays and all of them are in the playlist in order, whether the launch
// starts the player or hands them to one already running.
TEST(Player, SeveralFilesOnOneCommandLine) {
  Session s;
  QStringList files;
  for (const char* n : {"c.mp3", "a.mp3", "b.mp3", "e.mp3", "d.mp3"}) {
    files << s.dir.filePath(n);
    if (!testmedia::makeMp3(files.last(), 3.0)) GTEST_SKIP() << "sox and lame are needed";
  }
  QDir().mkpath(s.home);
  IniFile(s.home + "/Korvo.ini").writeString("Properties", "m3u", "korvopl.m3u");
  auto first = s.start(files.mid(0, 3));
  ASSERT_TRUE(waitFor([&] { return s.setting("LastStream") == files[0]; }, 20000));
  auto more = s.start(files.mid(3));
  ASSERT_TRUE(more->waitForFinished(10000));
  EXPECT_EQ(more->exitCode(), 0);
  EXPECT_TRUE(waitFor([&] { return s.setting("LastStream") == files[3]; }, 5000)) << "the first handed over plays";
  EXPECT_EQ(terminate(*first), 0);
  EXPECT_EQ(QString::fromUtf8(testmedia::readFile(s.home + "/korvopl.m3u")).split("\r\n", Qt::SkipEmptyParts), files);
}

// The desktop's media controls over MPRIS, on a session bus of the test's
// own: playerctl pauses and plays, goes to the next item and reads its title.
TEST(Player, MediaControlsOverMpris) {
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || QStandardPaths::findExecutable("playerctl").isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "dbus-daemon and playerctl are needed";
    GTEST_SKIP() << "dbus-daemon and playerctl are needed";
  }
  Session s;
  QStringList files;
  for (const char* n : {"first.mp3", "second.mp3"}) {
    files << s.dir.filePath(n);
    if (!testmedia::makeMp3(files.last(), 20.0)) GTEST_SKIP() << "sox and lame are needed";
  }
  {
    // The first item starts with an ID3v2.4 tag, in UTF-8, as most MP3s
    // of today do; the second ends with an ID3v1 tag. Panels show each
    // one's title and artist.
    const auto frame = [](const char* id, const QString& text) {
      const QByteArray body = '\x03' + text.toUtf8();  // UTF-8
      QByteArray f(id);
      for (int shift : {21, 14, 7, 0}) f += char((body.size() >> shift) & 0x7f);
      return f + QByteArray(2, '\0') + body;
    };
    const QByteArray frames = frame("TIT2", QString::fromUtf8("Premi\xc3\xa8re Chanson")) +
                              frame("TPE1", QString::fromUtf8("\xc3\x9cn\xc3\xaf" "code Band"));
    QByteArray v2("ID3\x04\x00\x00", 6);
    for (int shift : {21, 14, 7, 0}) v2 += char((frames.size() >> shift) & 0x7f);
    testmedia::writeFile(files[0], v2 + frames + testmedia::readFile(files[0]));
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, 11, "Second Song");
    tag.replace(33, 7, "Someone");
    tag[127] = char(255);
    QFile f(files[1]);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(tag);
  }
  QProcess bus;
  bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  ASSERT_TRUE(bus.waitForStarted());
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  const QString address = QString::fromLatin1(bus.readLine()).trimmed();
  ASSERT_FALSE(address.isEmpty());
  QProcessEnvironment e = s.env();
  e.insert("DBUS_SESSION_BUS_ADDRESS", address);
  const auto ctl = [&](const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(e);
    p.start("playerctl", QStringList{"-p", "korvo"} + args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  auto player = s.start(files, e);
  ASSERT_TRUE(waitFor([&] { return ctl({"status"}) == "Playing"; }, 20000));
  // A panel that follows the player learns only from what it is sent.
  QProcess follower;
  follower.setProcessEnvironment(e);
  follower.start("playerctl", {"-p", "korvo", "--follow", "metadata", "--format", "{{status}} {{title}}"});
  ASSERT_TRUE(follower.waitForStarted());
  QStringList followed;
  const auto saw = [&](const QString& line) {
    follower.waitForReadyRead(100);
    while (follower.canReadLine()) followed << QString::fromUtf8(follower.readLine()).trimmed();
    return followed.contains(line);
  };
  ASSERT_TRUE(waitFor([&] { return saw(QString::fromUtf8("Playing Premi\xc3\xa8re Chanson")); }, 5000))
      << followed.join(" | ").toStdString();
  ctl({"play-pause"});
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Paused"; }, 5000));
  ctl({"play-pause"});
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Playing"; }, 5000));
  EXPECT_EQ(ctl({"metadata", "artist"}), QString::fromUtf8("\xc3\x9cn\xc3\xaf" "code Band"));
  ctl({"next"});
  EXPECT_TRUE(waitFor([&] { return s.setting("LastStream") == files[1]; }, 5000));
  EXPECT_TRUE(waitFor([&] { return ctl({"metadata", "title"}) == "Second Song"; }, 5000));
  EXPECT_EQ(ctl({"metadata", "artist"}), "Someone");
  // Told once where the player ended up: paused, not stopped, and the new
  // item by its own title, without a stop in between.
  EXPECT_TRUE(waitFor([&] { return saw("Playing Second Song"); }, 5000)) << followed.join(" | ").toStdString();
  EXPECT_TRUE(followed.contains(QString::fromUtf8("Paused Premi\xc3\xa8re Chanson"))) << followed.join(" | ").toStdString();
  EXPECT_FALSE(followed.join("\n").contains("Stopped")) << followed.join(" | ").toStdString();
  follower.kill();
  follower.waitForFinished(5000);
  EXPECT_EQ(ctl({"metadata", "xesam:url"}), QUrl::fromLocalFile(files[1]).toString());
  EXPECT_EQ(ctl({"metadata", "mpris:length"}), "20000000");

  // Another engine's item has its own length and position, not the last
  // MPEG item's (which the MPEG player's reports left behind).
  const QString wave = s.dir.filePath("third.wav");
  ASSERT_TRUE(testmedia::run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth", "7", "sine", "440"}));
  ctl({"open", QUrl::fromLocalFile(wave).toString()});
  ASSERT_TRUE(waitFor([&] { return ctl({"metadata", "title"}) == "third.wav"; }, 5000));
  EXPECT_EQ(ctl({"metadata", "mpris:length"}), "7000000");
  // An item opened from outside the list is the current one: Stop, then
  // Play, plays it again.
  ctl({"stop"});
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Stopped"; }, 5000));
  ctl({"play"});
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Playing"; }, 5000));
  EXPECT_EQ(ctl({"metadata", "title"}), "third.wav");
  // The player's own Position: playerctl would count on from an old one.
  const auto positionUs = [&] {
    QProcess p;
    p.setProcessEnvironment(e);
    p.start("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.korvo", "/org/mpris/MediaPlayer2",
                          "org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2.Player",
                          "string:Position"});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).section("int64", 1).trimmed().toLongLong();
  };
  ASSERT_TRUE(waitFor([&] { return positionUs() >= 500000; }, 5000));
  const qlonglong at = positionUs();
  EXPECT_LT(at, 7000000);
  EXPECT_TRUE(waitFor([&] { return positionUs() > at; }, 3000));
  // A seek by the largest offset there is goes past the end: the next
  // item plays (the list wraps to its first), rather than the sum
  // wrapping round to the start of this one.
  QProcess seek;
  seek.setProcessEnvironment(e);
  seek.start("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.korvo", "/org/mpris/MediaPlayer2",
                           "org.mpris.MediaPlayer2.Player.Seek", "int64:9223372036854775807"});
  EXPECT_TRUE(seek.waitForFinished(10000));
  EXPECT_TRUE(waitFor([&] { return s.setting("LastStream") == files[0]; }, 5000)) << s.setting("LastStream").toStdString();

  // A kind of sound no engine plays yet is refused, and the desktop is
  // not told that it plays.
  const QString flac = s.dir.filePath("other.flac");
  ASSERT_TRUE(testmedia::run("sox", {"-n", "-r", "44100", "-c", "2", flac, "synth", "2", "sine", "440"}));
  ctl({"open", QUrl::fromLocalFile(flac).toString()});
  EXPECT_TRUE(waitFor([&] { return s.setting("LastStream") == flac; }, 5000)) << s.setting("LastStream").toStdString();
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Stopped"; }, 5000)) << ctl({"status"}).toStdString();

  // A station's link ending in .pls is played (the player asks the
  // station for it), not taken for a playlist file on this machine; Stop
  // and Play call the station again. Opened a moment after another item,
  // it still plays: what the desktop opens is no burst of launches.
  IcyServer::Options o;
  o.mp3 = testmedia::readFile(KORVO_TEST_MEDIA "/20s-44100hz-2ch.mp3");
  ASSERT_FALSE(o.mp3.isEmpty()) << "the test media step did not make the MP3";
  IcyServer station(o);
  const QString link = station.url("/station.pls");
  ctl({"open", link});
  EXPECT_TRUE(waitFor([&] { return station.connections() >= 2; }, 10000));  // the list, then its stream
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Playing"; }, 5000));
  EXPECT_EQ(s.setting("LastStream"), link);
  ctl({"stop"});
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Stopped"; }, 5000));
  const int before = station.connections();
  ctl({"play"});
  EXPECT_TRUE(waitFor([&] { return station.connections() > before; }, 10000));
  EXPECT_TRUE(waitFor([&] { return ctl({"status"}) == "Playing"; }, 5000));
  EXPECT_EQ(terminate(*player), 0);
  bus.terminate();
  bus.waitForFinished(5000);
}

TEST(Player, APlaylistArgumentPlaysEveryItemInOrderAndWraps) {
  Session s;
  QStringList items;
  for (const char* n : {"one.mp3", "two.mp3", "three.mp3"}) {
    items << s.dir.filePath(n);
    if (!testmedia::makeMp3(items.last(), 1.2)) GTEST_SKIP() << "sox and lame are needed";
  }
  const QString list = s.dir.filePath("list.m3u");
  // Relative entries resolve against the list's folder.
  testmedia::writeFile(list, "#EXTM3U\r\none.mp3\r\ntwo.mp3\r\nthree.mp3\r\n");
  auto p = s.start({list});
  QStringList order;
  waitFor([&] {
    const QString now = s.setting("LastStream");
    if (now != "<absent>" && (order.isEmpty() || order.last() != now)) order << now;
    return order.size() >= 4;
  }, 30000);
  EXPECT_EQ(order, items + QStringList({items.first()}));
  EXPECT_EQ(terminate(*p), 0);
  // The list became the default list and was saved at close.
  EXPECT_EQ(s.setting("m3u"), "korvopl.m3u");
  EXPECT_EQ(testmedia::readFile(s.home + "/korvopl.m3u"), (items.join("\r\n") + "\r\n").toUtf8());
}

TEST(Player, BadInputNeverCrashesIt) {
  Session s;
  QDir().mkpath(s.home);
  QByteArray garbage(64 * 1024, '\0');
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 131 + 7) & 0xFF);
  testmedia::writeFile(s.home + "/Korvo.ini", garbage + "\n[Properties]\nFadeSpeed=abc\nm3u=gone.m3u\n[Properties]\n");
  const QString bad = s.dir.filePath("bad.mp3");
  testmedia::writeFile(bad, QByteArray("not audio\n").repeated(1000));
  auto p = s.start({bad});
  ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 1.0; }, 20000));
  EXPECT_EQ(p->state(), QProcess::Running);
  EXPECT_EQ(terminate(*p), 0);
  EXPECT_EQ(s.setting("FadeSpeed"), "25");
  EXPECT_EQ(s.setting("m3u"), "gone.m3u");
}

TEST(Player, ASoundDeviceThatCannotOpenFallsBackToSilence) {
  Session s;
  QProcessEnvironment e = s.env();
  e.insert("KORVO_AUDIO", "sdl");
  e.insert("SDL_AUDIODRIVER", "no-such-driver");
  auto p = std::make_unique<QProcess>();
  p->setProcessEnvironment(e);
  p->start(KORVO_BINARY, {});
  ASSERT_TRUE(p->waitForStarted());
  QByteArray err;
  EXPECT_TRUE(waitFor([&] {
    p->waitForReadyRead(50);
    err += p->readAllStandardError();
    return err.contains("playing silently");
  }, 15000)) << err.toStdString();
  EXPECT_EQ(p->state(), QProcess::Running);
  EXPECT_EQ(terminate(*p), 0);
}

}  // namespace

namespace {

// A tracker module through the whole player to its WAV output sounds as
// openmpt123 renders it, and the name of a file that is no module says why.
TEST(Player, PlaysAModuleAsOpenmpt123RendersIt) {
  Session s;
  const QString module = testmedia::fixture("s3m2.s3m");
  const QString rendered = QStringLiteral(KORVO_TEST_MEDIA "/modules/s3m2.s3m.wav");
  if (module.isEmpty()) GTEST_SKIP() << "fixtures are not here";
  ASSERT_TRUE(QFileInfo::exists(rendered)) << "the test media step did not render it";
  auto p = s.start({module});
  ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 5.0; }, 30000));
  EXPECT_EQ(terminate(*p), 0);
  const auto out = mono(testmedia::readWav(s.wav)), expect = mono(testmedia::readWav(rendered));
  const auto [o0, o1] = audibleRange(out);
  const auto [e0, e1] = audibleRange(expect);
  ASSERT_LT(o0, o1);
  EXPECT_GT(alignedCorrelation(out, o0, expect, e0, std::min<size_t>({o1 - o0, e1 - e0, 44100 * 3}) - 600), 0.99);
  EXPECT_EQ(s.setting("LastStream"), module);
}

// A wave file, a MIDI file and a VQF file through the whole player to its
// WAV output sound as sox, fluidsynth and ffmpeg make them.
TEST(Player, PlaysWaveMidiAndVqfAsTheirOwnToolsDo) {
  struct Case {
    const char* fixture;
    const char* reference;  // made by the test media step
    double atLeast;
  } cases[] = {{"cortissimo.wav", "wav/cortissimo.ref.wav", 0.99},
               {"TRANSIT1.MID", "midi/TRANSIT1.MID.wav", 0.95},
               {"vqf.vqf", "vqf/vqf.ref.wav", 0.99}};
  for (const Case& c : cases) {
    Session s;
    const QString file = testmedia::fixture(c.fixture);
    if (file.isEmpty()) GTEST_SKIP() << "fixtures are not here";
    const QString rendered = QStringLiteral(KORVO_TEST_MEDIA "/") + c.reference;
    ASSERT_TRUE(QFileInfo::exists(rendered)) << c.reference << ": the test media step did not make it";
    QProcessEnvironment e = s.env();
    e.insert("KORVO_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2");
    auto p = s.start({file}, e);
    ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 4.0; }, 30000)) << c.fixture;
    EXPECT_EQ(terminate(*p), 0);
    const auto out = mono(testmedia::readWav(s.wav)), expect = mono(testmedia::readWav(rendered));
    const auto [o0, o1] = audibleRange(out);
    const auto [e0, e1] = audibleRange(expect);
    ASSERT_LT(o0, o1) << c.fixture;
    EXPECT_GT(alignedCorrelation(out, o0, expect, e0, std::min<size_t>({o1 - o0, e1 - e0, 44100 * 2}) - 600),
              c.atLeast)
        << c.fixture;
    EXPECT_EQ(s.setting("LastStream"), file);
  }
}

// A station's link on the command line plays, as ffmpeg decodes what the
// station sends.
TEST(Player, PlaysAStationFromItsLink) {
  Session s;
  IcyServer::Options o;
  o.mp3 = testmedia::readFile(KORVO_TEST_MEDIA "/20s-44100hz-2ch.mp3");
  ASSERT_FALSE(o.mp3.isEmpty()) << "the test media step did not make the MP3";
  IcyServer server(o);
  auto p = s.start({server.url()});
  ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 4.0; }, 30000));
  EXPECT_EQ(terminate(*p), 0);
  const auto out = mono(testmedia::readWav(s.wav)), expect = mono(testmedia::readWav(KORVO_TEST_MEDIA "/stream/20s.ref.wav"));
  const auto [o0, o1] = audibleRange(out);
  const auto [e0, e1] = audibleRange(expect);
  ASSERT_LT(o0, o1);
  EXPECT_GT(alignedCorrelation(out, o0, expect, e0, std::min<size_t>({o1 - o0, e1 - e0, 44100 * 2}) - 600), 0.99);
  EXPECT_EQ(s.setting("LastStream"), server.url());
}

// The stored equalizer is applied at start: the third slider at +40 makes
// a tone in its bands louder in what the player really plays.
TEST(Player, TheStoredEqualizerIsHeard) {
  const QString tone = QStringLiteral(KORVO_TEST_MEDIA "/tone5168.mp3");
  ASSERT_TRUE(QFileInfo::exists(tone)) << "the test media step did not make it";
  double level[2] = {};
  for (int withEq = 0; withEq < 2; ++withEq) {
    Session s;
    QDir().mkpath(s.home);
    IniFile ini(s.home + "/Korvo.ini");
    ini.writeBool("Properties", "EQEnabled", withEq == 1);
    ini.writeInteger("Equalizer", "03", 40);
    auto p = s.start({tone});
    ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 2.5; }, 30000));
    EXPECT_EQ(terminate(*p), 0);
    const auto out = mono(testmedia::readWav(s.wav));
    const auto [o0, o1] = audibleRange(out);
    ASSERT_GT(o1, o0 + 44100);
    double e = 0;
    for (size_t i = o0 + 4410; i < o0 + 44100; ++i) e += out[i] * out[i];
    level[withEq] = std::sqrt(e / (44100 - 4410));
  }
  EXPECT_GT(20 * std::log10(level[1] / level[0]), 5.0);
}

// The volume law in what the player really plays: the Wave Out level kept
// in KorvoMixer.ini at full, half and zero volume gives the level's cube.
TEST(Player, TheVolumeLawIsHeard) {
  const QString mp3 = QStringLiteral(KORVO_TEST_MEDIA "/4s-44100hz-2ch.mp3");
  ASSERT_TRUE(QFileInfo::exists(mp3)) << "the test media step did not make it";
  struct Case {
    int level;
    double gain;
  } cases[] = {{65535, 1.0}, {32768, 0.125}, {0, 0.0}};
  double full = 0;
  for (const Case& c : cases) {
    Session s;
    QDir().mkpath(s.home);
    IniFile mixer(s.home + "/KorvoMixer.ini");
    mixer.writeInteger("Wave Out", "Left", c.level);
    mixer.writeInteger("Wave Out", "Right", c.level);
    auto p = s.start({mp3});
    ASSERT_TRUE(waitFor([&] { return s.secondsWritten() > 3.0; }, 30000));
    EXPECT_EQ(terminate(*p), 0);
    const auto out = mono(testmedia::readWav(s.wav));
    ASSERT_GT(out.size(), size_t(44100 * 3));
    // A constant-amplitude sweep: any two seconds have the same level.
    double e = 0;
    for (size_t i = 22050; i < 22050 + 88200; ++i) e += out[i] * out[i];
    const double rms = std::sqrt(e / 88200);
    if (c.level == 65535) full = rms;
    ASSERT_GT(full, 0);
    EXPECT_NEAR(rms / full, c.gain, c.gain * 0.01 + 1e-6) << c.level;
  }
}

}  // namespace

namespace {

// A station's titles, as the desktop's panels show them, change when their
// music comes out of the sound server, not when the player takes it.
TEST(Player, AStationsTitlesChangeWhenTheirMusicIsHeard) {
  PulseServer pulse;
  if (!pulse.ok() || QStandardPaths::findExecutable("dbus-daemon").isEmpty() ||
      QStandardPaths::findExecutable("playerctl").isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "pulseaudio, parec, dbus-daemon and playerctl are needed";
    GTEST_SKIP() << "pulseaudio, parec, dbus-daemon and playerctl are needed";
  }
  Session s;
  IcyServer::Options o;
  o.mp3 = testmedia::readFile(KORVO_TEST_MEDIA "/20s-44100hz-2ch.mp3");
  ASSERT_FALSE(o.mp3.isEmpty()) << "the test media step did not make the MP3";
  o.titles = {{0, "First Song"}, {4, "Second Song"}, {8, "Third Song"}};
  IcyServer server(o);
  QProcess bus;
  bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  ASSERT_TRUE(bus.waitForStarted());
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  QProcessEnvironment e = s.env();
  e.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(bus.readLine()).trimmed());
  e.insert("KORVO_AUDIO", "sdl");
  e.insert("PULSE_SERVER", pulse.address());
  e.insert("SDL_AUDIODRIVER", "pulseaudio");
  // What the sink plays, from before the player starts, read as it comes.
  QProcess parec;
  parec.start("parec", {"--server=" + pulse.address(), "--device=korvo_test.monitor", "--format=s16le",
                        "--rate=44100", "--channels=2", "--raw", "--latency-msec=20"});
  ASSERT_TRUE(parec.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return parec.waitForReadyRead(50) || parec.bytesAvailable() > 0; }, 10000));
  parec.readAllStandardOutput();
  QByteArray recorded;
  auto player = s.start({server.url()}, e);
  QProcess follower;
  follower.setProcessEnvironment(e);
  follower.start("playerctl", {"-p", "korvo", "--follow", "metadata", "--format", "{{title}}"});
  std::vector<std::pair<QByteArray, double>> shown;  // each title with the seconds recorded when it came
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 11000) {
    follower.waitForReadyRead(2);
    parec.waitForReadyRead(5);
    recorded += parec.readAllStandardOutput();
    while (follower.canReadLine()) shown.push_back({follower.readLine().trimmed(), recorded.size() / (44100.0 * 4)});
  }
  EXPECT_EQ(terminate(*player), 0);
  for (QProcess* p : {&follower, &parec, &bus}) {
    p->terminate();
    if (!p->waitForFinished(5000)) p->kill();
  }
  std::vector<int16_t> samples(size_t(recorded.size() / 2));
  std::memcpy(samples.data(), recorded.constData(), samples.size() * 2);
  const double firstHeard = double(audibleRange(mono(samples)).first) / 44100;
  for (const auto& [title, second] : {std::pair<const char*, double>{"Second Song", 4}, {"Third Song", 8}}) {
    const auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& x) { return x.first == title; });
    ASSERT_NE(it, shown.end()) << title;
    // Late by the time the window and the bus take, never early.
    EXPECT_GT(it->second - firstHeard, second - 0.1) << title;
    EXPECT_LT(it->second - firstHeard, second + 0.4) << title;
  }
}

}  // namespace
