// The skinned player on a real X server, driven with real X events
// (xdotool): play, the time display, the time toggle, the playlist window
// and a double-click on one of its items.
#include <QDir>
#include <QHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "platform/ClassesRoot.h"
#include "platform/IniFile.h"
#include "playback/EngineRegistry.h"
#include "ui/TfSetAsDefault.h"
#include "support/TestMedia.h"
#include "support/Xvfb.h"
#include "RunningPlayer.h"

namespace {

using testmedia::waitFor;

// The time display's pixels, to see it change.
QImage region(const QRect& r) { return Xvfb::captureRoot().copy(r); }

TEST(PlayerWindow, PlayTimeToggleAndPlaylistWithRealClicks) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is needed";
  QTemporaryDir dir;
  const QString a = dir.filePath("a.mp3"), b = dir.filePath("b.mp3");
  if (!testmedia::makeMp3(a, 20.0) || !testmedia::makeMp3(b, 20.0)) GTEST_SKIP() << "sox and lame are needed";
  const QString wav = dir.filePath("out.wav");
  // The main window at (100, 100); the playlist window below it.
  RunningPlayer r("[Properties]\nX=100\nY=100\nm3u=korvopl.m3u\nLastStream=\nSkin=Default\n[Playlist]\nX=100\nY=260\n",
                  "wav:" + wav, (a + "\r\n" + b + "\r\n").toUtf8());
  ASSERT_TRUE(r.p.waitForStarted());
  const auto setting = [&](const char* key) { return r.setting(key); };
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
  // The analyser (left 12, top 38, 62 × 15) draws in the skin's colour
  // (AnalyzerForeColor=0x9AFF5C, blue first) while the sound plays.
  const QRect analyser(100 + 12, 100 + 38, 62, 15);
  EXPECT_TRUE(waitFor([&] {
    const QImage shown = region(analyser);
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if ((shown.pixel(x, y) & 0xFFFFFF) == 0x5CFF9A) return true;
    return false;
  }, 4000));

  // The time display (left 12, top 20, 62 × 16) counts.
  const QRect time(100 + 12, 100 + 20, 62, 16);
  const QImage before = region(time);
  EXPECT_TRUE(waitFor([&] { return region(time) != before; }, 4000));
  // A click toggles it to the remaining time.
  click(time.center().x(), time.center().y());

  // The playlist button (left 164, top 96, 36 × 14) shows the playlist.
  click(100 + 164 + 18, 100 + 96 + 7);
  EXPECT_TRUE(waitFor([&] { return setting("Playlist") == "1"; }, 5000));
  // Hidden until now, it let go of its picture: it shows the skin's picture
  // again (its top rows, where no list is drawn; fuchsia is cut out).
  const QImage picture =
      QImage(QFileInfo(KORVO_BINARY).absolutePath() + "/KorvoSkins/Default/playlist.bmp").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  const auto showsPicture = [&] {
    const QImage shown = region(QRect(100, 260, picture.width(), 12));
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb want = picture.pixel(x, y) & 0xFFFFFF;
        if (want != 0xFF00FF && (shown.pixel(x, y) & 0xFFFFFF) != want) return false;
      }
    return true;
  };
  EXPECT_TRUE(waitFor(showsPicture, 4000));
  // A double-click on the second item plays it (the list starts at 18).
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  click(100 + 60, 260 + 18 + 18, 2);
  EXPECT_TRUE(waitFor([&] { return setting("LastStream") == b; }, 5000));

  EXPECT_EQ(r.stop(), 0);
  EXPECT_EQ(setting("TimeCode"), "Remaining");
}

}  // namespace

namespace {

TEST(PlayerWindow, AFreshHomeStartsCentredShapedAndLaidOutByTheSkin) {
  RunningPlayer r(QByteArray{});
  ASSERT_TRUE(r.p.waitForStarted());
  const QString skinDir = QFileInfo(KORVO_BINARY).absolutePath() + "/KorvoSkins/Default/";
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
  // The skin's pictures are read as the bitmaps they are, without Qt
  // loading every image plug-in to probe them.
  QFile maps(QString("/proc/%1/maps").arg(r.p.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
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
  EXPECT_EQ(r.stop(), 0);
}

}  // namespace

namespace {

QString xdo(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The player's visible windows: their geometry, found through the X server.
QList<QRect> korvoWindows() {
  QList<QRect> out;
  for (const QString& id : xdo({"search", "--onlyvisible", "--class", "korvo"}).split('\n', Qt::SkipEmptyParts)) {
    const QString g = xdo({"getwindowgeometry", "--shell", id});
    QHash<QString, int> v;
    for (const QString& line : g.split('\n')) {
      const auto kv = line.split('=');
      if (kv.size() == 2) v[kv[0]] = kv[1].toInt();
    }
    if (v.contains("WIDTH")) out << QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
  }
  return out;
}

QRect windowOfHeight(int h) {
  for (const QRect& r : korvoWindows())
    if (r.height() == h) return r;
  return {};
}

// Small steps, as a hand moves: the edges and the dock catch a window only
// while the pointer stays close to where it grabbed.
void drag(QPoint from, QPoint by) {
  xdo({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
  const int steps = std::max(1, (std::max(std::abs(by.x()), std::abs(by.y())) + 5) / 6);
  QPoint done;
  for (int i = 1; i <= steps; ++i) {
    const QPoint next(by.x() * i / steps, by.y() * i / steps);
    xdo({"mousemove_relative", "--", QString::number(next.x() - done.x()), QString::number(next.y() - done.y())});
    done = next;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  xdo({"mouseup", "1"});
}

TEST(ViewModesOnX, SnapDockCarryAndDoubleClicks) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is needed";
  RunningPlayer r("[Properties]\nX=100\nY=60\nPlayerMode=EQ\nPlaylist=1\nFadeSpeed=3\n[Playlist]\nX=330\nY=300\n");
  ASSERT_TRUE(waitFor([&] { return windowOfHeight(116).isValid() && windowOfHeight(200).isValid(); }, 10000));
  QRect main = windowOfHeight(116);
  ASSERT_EQ(main.topLeft(), QPoint(100, 60));

  // Dragging the face to within 9 pixels of the left edge snaps it there.
  drag(main.topLeft() + QPoint(60, 8), QPoint(-95, 0));
  EXPECT_TRUE(waitFor([&] { return windowOfHeight(116).x() == 0; }, 3000)) << windowOfHeight(116).x();
  main = windowOfHeight(116);

  // The playlist dropped just under the main window docks...
  QRect list = windowOfHeight(200);
  const QPoint target = main.topLeft() + QPoint(3, 116 + 4);
  drag(list.topLeft() + QPoint(150, 8), target - list.topLeft());
  EXPECT_TRUE(waitFor([&] { return windowOfHeight(200).topLeft() == main.topLeft() + QPoint(0, 116); }, 3000))
      << windowOfHeight(200).x() << "," << windowOfHeight(200).y();
  // ...and the next drag of the main window carries it.
  drag(main.topLeft() + QPoint(60, 8), QPoint(60, 40));
  EXPECT_TRUE(waitFor([&] {
    const QRect m = windowOfHeight(116), l = windowOfHeight(200);
    return m.topLeft() == QPoint(60, 100) && l.topLeft() == m.topLeft() + QPoint(0, 116);
  }, 3000)) << windowOfHeight(116).x() << "," << windowOfHeight(116).y() << " / " << windowOfHeight(200).x() << ","
             << windowOfHeight(200).y();

  // A double-click on the face in "EQ" goes to "Small", another to "Main_Menu".
  main = windowOfHeight(116);
  xdo({"mousemove", QString::number(main.x() + 60), QString::number(main.y() + 8), "click", "--repeat", "2", "--delay",
       "60", "1"});
  EXPECT_TRUE(waitFor([&] { return windowOfHeight(28).isValid(); }, 5000));
  const QRect small = windowOfHeight(28);
  xdo({"mousemove", QString::number(small.x() + 20), QString::number(small.y() + 24), "click", "--repeat", "2",
       "--delay", "60", "1"});
  EXPECT_TRUE(waitFor([&] { return windowOfHeight(116).isValid(); }, 5000));
  EXPECT_EQ(r.stop(), 0);
  EXPECT_EQ(r.setting("PlayerMode"), "Main_Menu");
}

TEST(ViewModesOnX, ACornerWindowReturnsToItsCorner) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is needed";
  RunningPlayer r("[Properties]\nX=100\nY=60\nPlayerMode=Top_Right\n");
  ASSERT_TRUE(waitFor([&] { return windowOfHeight(24).isValid(); }, 10000));
  const QRect corner = windowOfHeight(24);
  EXPECT_EQ(corner.topLeft(), QPoint(640 - corner.width() + 1, 0));  // R − W + 1
  const QString id = xdo({"search", "--onlyvisible", "--class", "korvo"}).split('\n').value(0);
  xdo({"windowmove", id, "200", "200"});
  EXPECT_TRUE(waitFor([&] { return windowOfHeight(24).topLeft() == corner.topLeft(); }, 2000));
  EXPECT_EQ(r.stop(), 0);
  EXPECT_EQ(r.setting("X"), "100");  // NormalPosition kept through the corner
}

// Closing the main window ends the program even while another of its
// windows shows (here the about box, opened from the main menu with its
// mnemonic): Qt alone would wait for the last window, and the process,
// windowless, went on taking every later launch's files.
TEST(ViewModesOnX, ClosingEndsThePlayerWhileTheAboutBoxIsOpen) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is needed";
  RunningPlayer r("[Properties]\nX=100\nY=60\nOnTop=0\nSkin=Default\n");
  ASSERT_TRUE(waitFor([&] { return windowOfHeight(116).isValid(); }, 10000));
  // The menu button (Default skin: left 5, top 4, 13 × 9), then "&About".
  const QRect main = windowOfHeight(116);
  xdo({"mousemove", QString::number(main.x() + 11), QString::number(main.y() + 8), "click", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  xdo({"key", "a"});
  ASSERT_TRUE(waitFor([&] { return korvoWindows().size() >= 2; }, 5000)) << korvoWindows().size();
  ::kill(pid_t(r.p.processId()), SIGTERM);
  EXPECT_TRUE(r.p.waitForFinished(15000));
  EXPECT_EQ(r.p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(r.p.exitCode(), 0);
  EXPECT_EQ(r.setting("X"), "100");  // the close sequence ran
  if (r.p.state() != QProcess::NotRunning) r.p.kill();
}

// A broken file named on the command line is reported in a box while the
// window is still being shown, and Qt gives the window a new X window
// before it maps it (the always-on-top setting is applied in between). The
// box must belong to the window that is mapped: tied to a window that is
// gone, the window manager lets the always-on-top window cover it.
TEST(ViewModesOnX, AnErrorBoxAtStartBelongsToTheWindowThatIsShown) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
    GTEST_SKIP() << "xdotool and xprop are needed";
  QTemporaryDir media;
  const QString broken = media.filePath("broken.mid");
  testmedia::writeFile(broken, "this is no MIDI file");
  RunningPlayer r("[Properties]\nX=100\nY=60\nSkin=Default\n", "null", {}, {broken});
  QString mainId, boxId;
  ASSERT_TRUE(waitFor([&] {
    mainId.clear();
    boxId.clear();
    for (const QString& id : xdo({"search", "--onlyvisible", "--class", "korvo"}).split('\n', Qt::SkipEmptyParts)) {
      const bool isMain = xdo({"getwindowgeometry", "--shell", id}).contains("HEIGHT=116");
      (isMain ? mainId : boxId) = id;
    }
    return !mainId.isEmpty() && !boxId.isEmpty();
  }, 10000));
  QProcess xprop;
  xprop.start("xprop", {"-id", boxId, "WM_TRANSIENT_FOR"});
  ASSERT_TRUE(xprop.waitForFinished(10000));
  const QString said = QString::fromUtf8(xprop.readAllStandardOutput());
  const qsizetype at = said.indexOf("0x");
  ASSERT_GE(at, 0) << said.toStdString();
  bool ok = false;
  EXPECT_EQ(said.mid(at).trimmed().toULongLong(&ok, 16), mainId.toULongLong()) << said.toStdString();
  EXPECT_TRUE(ok);
  r.stop();
}

}  // namespace
