// The skinned player on a real X server, driven with real X events
// (xdotool): play, the time display, the time toggle, the playlist window
// and a double-click on one of its items.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "platform/IniFile.h"
#include "support/TestMedia.h"
#include "support/Xvfb.h"

namespace {

template <class P>
bool waitFor(P pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void click(int x, int y, int repeat = 1) {
  QStringList args = {"mousemove", QString::number(x), QString::number(y), "click"};
  if (repeat > 1) args << "--repeat" << QString::number(repeat) << "--delay" << "80";
  args << "1";
  ASSERT_TRUE(testmedia::run("xdotool", args, 10000));
}

// The time display's pixels, to see it change.
QImage region(const QRect& r) { return Xvfb::captureRoot().copy(r); }

TEST(PlayerWindow, PlayTimeToggleAndPlaylistWithRealClicks) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is needed";
  QTemporaryDir dir;
  const QString a = dir.filePath("a.mp3"), b = dir.filePath("b.mp3");
  if (!testmedia::makeMp3(a, 20.0) || !testmedia::makeMp3(b, 20.0)) GTEST_SKIP() << "sox and lame are needed";
  const QString home = dir.filePath("home"), wav = dir.filePath("out.wav");
  QDir().mkpath(home);
  testmedia::writeFile(home + "/korvopl.m3u", (a + "\r\n" + b + "\r\n").toUtf8());
  // The main window at (100, 100); the playlist window below it.
  testmedia::writeFile(home + "/Korvo.ini",
                       "[Properties]\nX=100\nY=100\nm3u=korvopl.m3u\nLastStream=\nSkin=Default\n"
                       "[Playlist]\nX=100\nY=260\n");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVO_HOME", home);
  env.insert("KORVO_AUDIO", "wav:" + wav);
  env.insert("QT_QPA_PLATFORM", "xcb");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(KORVO_BINARY, {});
  ASSERT_TRUE(p.waitForStarted());
  const auto setting = [&](const char* key) { return IniFile(home + "/Korvo.ini").readString("Properties", key, ""); };
  const auto heard = [&] {
    const auto s = testmedia::readWav(wav);
    int64_t energy = 0;
    for (int16_t v : s) energy += std::abs(int(v));
    return energy;
  };
  ASSERT_TRUE(waitFor([&] { return QFileInfo(wav).size() > 44 * 1000; }, 15000));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(heard(), 0);  // nothing plays yet

  // The play button (Default skin: left 33, top 72, 23 × 18).
  click(100 + 33 + 11, 100 + 72 + 9);
  EXPECT_TRUE(waitFor([&] { return setting("LastStream") == a; }, 5000));
  EXPECT_TRUE(waitFor([&] { return heard() > 0; }, 5000));

  // The time display (left 12, top 20, 62 × 16) counts.
  const QRect time(100 + 12, 100 + 20, 62, 16);
  const QImage before = region(time);
  EXPECT_TRUE(waitFor([&] { return region(time) != before; }, 4000));
  // A click toggles it to the remaining time.
  click(time.center().x(), time.center().y());

  // The playlist button (left 164, top 96, 36 × 14) shows the playlist.
  click(100 + 164 + 18, 100 + 96 + 7);
  EXPECT_TRUE(waitFor([&] { return setting("Playlist") == "1"; }, 5000));
  // A double-click on the second item plays it (the list starts at 18).
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  click(100 + 60, 260 + 18 + 18, 2);
  EXPECT_TRUE(waitFor([&] { return setting("LastStream") == b; }, 5000));

  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(setting("TimeCode"), "Remaining");
}

}  // namespace

namespace {

TEST(PlayerWindow, AFreshHomeStartsCentredShapedAndLaidOutByTheSkin) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVO_HOME", home);
  env.insert("KORVO_AUDIO", "null");
  env.insert("QT_QPA_PLATFORM", "xcb");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(KORVO_BINARY, {});
  ASSERT_TRUE(p.waitForStarted());
  const QString skinDir = home + "/KorvoSkins/Default/";
  ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(skinDir + "MainMenu.bmp"); }, 10000)) << "skins not seeded";
  const QImage face(skinDir + "MainMenu.bmp");
  ASSERT_FALSE(face.isNull());
  // No window manager: the work area is the whole 640 × 480 screen.
  const QPoint origin(640 / 2 - face.width() / 2, 480 / 2 - face.height() / 2);
  QImage root;
  ASSERT_TRUE(waitFor([&] {
    root = Xvfb::captureRoot();
    return !root.isNull() && root.pixel(origin + QPoint(face.width() / 2, face.height() - 3)) ==
                                 face.pixel(face.width() / 2, face.height() - 3);
  }, 10000)) << "the window is not where the centred default puts it";
  const QRgb background = root.pixel(2, 2);
  int cut = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x)
      if (face.pixel(x, y) == 0xFFFF00FF) {
        ++cut;
        ASSERT_EQ(root.pixel(origin + QPoint(x, y)), background) << x << "," << y;
      }
  EXPECT_GT(cut, 0);
  // Every button of the main panel shows its piece of the picture where
  // skin.ini puts it.
  IniFile ini(skinDir + "skin.ini");
  for (const char* key : {"btnPlay", "btnStop", "btnPause", "btnNext", "btnPrev", "btnOpen", "btnFile", "btnMain",
                          "btnEQ", "btnID3", "btnPrefs", "btnPlaylist", "btnShrink", "btnCorner", "btnMinimize",
                          "btnClose", "About_The_Artist"}) {
    const QStringList f = ini.readString("Main_Menu", key, "").split(',');
    ASSERT_EQ(f.size(), 4) << key;
    const QRect r(f[0].trimmed().toInt(), f[1].trimmed().toInt(), f[3].trimmed().toInt(), f[2].trimmed().toInt());
    EXPECT_EQ(root.copy(r.translated(origin)), face.copy(r).convertToFormat(QImage::Format_RGB32)) << key;
  }
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
