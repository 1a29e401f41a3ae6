// The player on a desktop with a window manager (openbox) and a
// notification area (trayer), both started here: minimising to the tray
// icon and back, the icon's menu, always on top across a restart, and the
// main menu from the btnFile button.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>

#include "RunningPlayer.h"
#include "support/Xvfb.h"

namespace {

using testmedia::waitFor;

QString output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

struct XWindow {
  QString id;
  QRect geometry;  // on the screen
};

// The windows named name of the player (class "korvo"), from the server's tree.
QList<XWindow> windowsNamed(const QString& name) {
  QList<XWindow> out;
  static const QRegularExpression line(
      R"re((0x[0-9a-f]+) "([^"]*)": \("korvo" [^)]*\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+))re");
  for (const QString& l : output("xwininfo", {"-root", "-tree"}).split('\n')) {
    const auto m = line.match(l);
    if (m.hasMatch() && m.captured(2) == name)
      out.push_back({m.captured(1), QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(),
                                          m.captured(4).toInt())});
  }
  return out;
}

bool viewable(const QString& id) { return output("xwininfo", {"-id", id}).contains("IsViewable"); }

QRect geometryOf(const QString& id) {
  const QString info = output("xwininfo", {"-id", id});
  const auto num = [&](const char* key) {
    const auto m = QRegularExpression(QString(key) + R"(:\s+(-?\d+))").match(info);
    return m.captured(1).toInt();
  };
  return QRect(num("Absolute upper-left X"), num("Absolute upper-left Y"), num("Width"), num("Height"));
}

bool above(const QString& id) { return output("xprop", {"-id", id, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"); }

void xdotool(const QStringList& args) { ASSERT_TRUE(testmedia::run("xdotool", args, 10000)) << args.join(' ').toStdString(); }

// The skin's place of a control of the main panel ("left,top,height,width").
QRect control(const char* key) {
  const QString ini = QFileInfo(KORVO_BINARY).absolutePath() + "/KorvoSkins/Default/skin.ini";
  const QStringList n = IniFile(ini).readString("Main_Menu", key, "").split(',');
  return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[3].toInt(), n[2].toInt()) : QRect();
}

// The desktop around the player: a window manager and a notification area.
struct Desktop {
  QProcess wm, tray;
  bool ok = false;
  Desktop() {
    if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("trayer").isEmpty())
      return;
    wm.start("openbox", {});
    tray.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "100",
                          "--height", "24", "--SetDockType", "true"});
    ok = wm.waitForStarted() && tray.waitForStarted() &&
         waitFor([] { return output("xwininfo", {"-root", "-tree"}).contains("\"panel\""); }, 10000);
  }
  ~Desktop() {
    for (QProcess* p : {&tray, &wm}) {
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
    }
  }
};

struct PlayerWindows {
  XWindow main, icon;
  bool find() {
    const QList<XWindow> all = windowsNamed("Korvo Multimedia Player");
    main = icon = {};
    for (const XWindow& w : all) {
      if (w.geometry.width() <= 48 && w.geometry.height() <= 48 && w.geometry.width() > 4) icon = w;
      if (w.geometry.width() > 100) main = w;
    }
    return !main.id.isEmpty() && !icon.id.isEmpty() && viewable(main.id) && viewable(icon.id);
  }
  QString playlist() const {
    const QList<XWindow> p = windowsNamed("Korvo Playlist");
    return p.isEmpty() ? QString() : p.front().id;
  }
};

TEST(Shell, MinimiseToTheTrayIconAndBackTheIconsMenuAndAlwaysOnTop) {
  Desktop desktop;
  if (!desktop.ok) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "openbox and trayer are needed";
    GTEST_SKIP() << "openbox and trayer are needed";
  }
  RunningPlayer r("[Properties]\nPlaylist=1\nOnTop=0\nCheckDefault=1\n");
  ASSERT_TRUE(r.p.waitForStarted());
  PlayerWindows w;
  ASSERT_TRUE(waitFor([&] { return w.find() && !w.playlist().isEmpty() && viewable(w.playlist()); }, 20000))
      << "the main window, the playlist and the tray icon";
  const QString mainId = w.main.id, playlistId = w.playlist();
  // The icon comes once the window is up, and the tray may still move it
  // into its place: its place is read when it has stayed put a while.
  QRect iconPlace;
  ASSERT_TRUE(waitFor([&] {
    const QRect before = geometryOf(w.icon.id);
    waitFor([] { return false; }, 300);
    iconPlace = geometryOf(w.icon.id);
    return iconPlace.isValid() && iconPlace == before;
  }, 10000)) << "the icon settled in the tray";
  const QPoint iconAt = iconPlace.center();
  EXPECT_FALSE(above(mainId)) << "OnTop=0 was read";
  const QRect placed = geometryOf(mainId);

  const auto minimise = [&] {
    const QRect b = control("btnMinimize");
    ASSERT_TRUE(b.isValid());
    const QPoint at = geometryOf(mainId).topLeft() + b.center();
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return !viewable(mainId) && !viewable(playlistId); }, 10000)) << "every window hidden";
    EXPECT_TRUE(viewable(w.icon.id)) << "the icon stays";
  };
  const auto doubleClickIcon = [&] {
    xdotool({"mousemove", QString::number(iconAt.x()), QString::number(iconAt.y()), "click", "--repeat", "2",
             "--delay", "80", "1"});
  };

  minimise();
  // A single left click on the icon does nothing.
  xdotool({"mousemove", QString::number(iconAt.x()), QString::number(iconAt.y()), "click", "1"});
  waitFor([] { return false; }, 800);
  EXPECT_FALSE(viewable(mainId));
  doubleClickIcon();
  ASSERT_TRUE(waitFor([&] { return viewable(mainId) && viewable(playlistId); }, 10000)) << "both back";
  EXPECT_EQ(geometryOf(mainId).topLeft(), placed.topLeft());

  // The playlist closed, a minimise and a restore bring the main window only.
  const QRect list = control("btnPlaylist");
  ASSERT_TRUE(list.isValid());
  const QPoint listAt = geometryOf(mainId).topLeft() + list.center();
  xdotool({"mousemove", QString::number(listAt.x()), QString::number(listAt.y()), "click", "1"});
  ASSERT_TRUE(waitFor([&] { return !viewable(playlistId); }, 10000));
  minimise();
  doubleClickIcon();
  ASSERT_TRUE(waitFor([&] { return viewable(mainId); }, 10000));
  waitFor([] { return false; }, 800);
  EXPECT_FALSE(viewable(playlistId)) << "the playlist was not open";

  // A right press on the icon opens its menu at the pointer.
  const auto shownMenus = [] {
    QStringList ids;
    for (const XWindow& m : windowsNamed("Korvo Multimedia Player"))
      if (m.geometry.height() > 100 && m.geometry.width() < 400 && viewable(m.id)) ids << m.id;
    return ids;
  };
  const QStringList before = shownMenus();
  xdotool({"mousemove", QString::number(iconAt.x()), QString::number(iconAt.y()), "click", "3"});
  QRect menu;
  ASSERT_TRUE(waitFor([&] {
    for (const QString& id : shownMenus())
      if (!before.contains(id) && id != mainId) menu = geometryOf(id);
    return menu.isValid();
  }, 10000)) << "the tray menu";
  // Near the screen's corner the menu opens up from the pointer, moved
  // left as far as the screen's edge needs.
  EXPECT_TRUE(menu.left() <= iconAt.x() && iconAt.x() <= menu.right() + 1 &&
              (std::abs(menu.top() - iconAt.y()) <= 4 || std::abs(menu.bottom() - iconAt.y()) <= 4))
      << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height();
  xdotool({"key", "Escape"});

  // Always on top, from the main menu, without a move; kept across a restart.
  const QPoint face = geometryOf(mainId).topLeft() + QPoint(45, 14);  // the face beside the title
  xdotool({"mousemove", QString::number(face.x()), QString::number(face.y()), "click", "3"});
  waitFor([] { return false; }, 500);
  xdotool({"key", "p", "a"});
  ASSERT_TRUE(waitFor([&] { return above(mainId); }, 10000)) << "the window manager's above state";
  EXPECT_EQ(geometryOf(mainId), geometryOf(mainId).isValid() ? placed : QRect());
  // "E&xit" from the main menu: the normal close, settings written.
  xdotool({"mousemove", QString::number(face.x()), QString::number(face.y()), "click", "3"});
  waitFor([] { return false; }, 500);
  xdotool({"key", "x"});
  ASSERT_TRUE(r.p.waitForFinished(15000));
  EXPECT_EQ(r.p.exitCode(), 0);
  EXPECT_EQ(r.setting("OnTop"), "1");
  EXPECT_EQ(r.setting("Playlist"), "0");

  r.start();
  ASSERT_TRUE(waitFor([&] { return w.find(); }, 20000));
  EXPECT_TRUE(waitFor([&] { return above(w.main.id); }, 10000)) << "on top again after the restart";
  EXPECT_EQ(r.stop(), 0);
}

// The place of a control of the playlist window, as control() reads one
// of the main panel.
QRect playlistControl(const char* key) {
  const QString ini = QFileInfo(KORVO_BINARY).absolutePath() + "/KorvoSkins/Default/skin.ini";
  const QStringList n = IniFile(ini).readString("Playlist", key, "").split(',');
  return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[3].toInt(), n[2].toInt()) : QRect();
}

bool skipsTaskbar(const QString& id) {
  return output("xprop", {"-id", id, "_NET_WM_STATE"}).contains("_NET_WM_STATE_SKIP_TASKBAR");
}

// The client windows from the bottom of the stack to its top, as the
// window manager keeps them.
QStringList stacking() {
  QStringList ids;
  const QString line = output("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  static const QRegularExpression id("0x[0-9a-f]+");
  for (auto it = id.globalMatch(line.section('#', 1)); it.hasNext();) ids << it.next().captured(0);
  return ids;
}

// The tray icon stands for the player: neither of its windows is a
// taskbar entry, before or after a trip to the tray. Dialogs that the
// playlist window opens (Add → Files, Load) open above the player kept on
// top, and are cancelled with Escape.
TEST(Shell, NoTaskbarEntriesAndDialogsAboveAPlayerOnTop) {
  Desktop desktop;
  if (!desktop.ok) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "openbox and trayer are needed";
    GTEST_SKIP() << "openbox and trayer are needed";
  }
  RunningPlayer r("[Properties]\nPlaylist=1\nOnTop=1\nCheckDefault=1\n[Playlist]\nX=100\nY=300\n");
  ASSERT_TRUE(r.p.waitForStarted());
  PlayerWindows w;
  ASSERT_TRUE(waitFor([&] { return w.find() && !w.playlist().isEmpty() && viewable(w.playlist()); }, 20000));
  const QString mainId = w.main.id, playlistId = w.playlist();
  ASSERT_TRUE(waitFor([&] { return above(mainId); }, 10000));
  EXPECT_TRUE(waitFor([&] { return skipsTaskbar(mainId) && skipsTaskbar(playlistId); }, 5000));

  const QRect minimize = control("btnMinimize");
  const QPoint minimizeAt = geometryOf(mainId).topLeft() + minimize.center();
  xdotool({"mousemove", QString::number(minimizeAt.x()), QString::number(minimizeAt.y()), "click", "1"});
  ASSERT_TRUE(waitFor([&] { return !viewable(mainId); }, 10000));
  const QPoint iconAt = geometryOf(w.icon.id).center();
  xdotool({"mousemove", QString::number(iconAt.x()), QString::number(iconAt.y()), "click", "--repeat", "2",
           "--delay", "80", "1"});
  ASSERT_TRUE(waitFor([&] { return viewable(mainId) && viewable(playlistId); }, 10000));
  EXPECT_TRUE(waitFor([&] { return skipsTaskbar(mainId) && skipsTaskbar(playlistId); }, 5000))
      << "still off the taskbar after the tray";

  struct Case {
    const char* button;
    QStringList keys;  // after the click: a menu entry, if any
  } cases[] = {{"btnAdd", {"f"}}, {"btnLoad", {}}};
  for (const Case& c : cases) {
    const QRect b = playlistControl(c.button);
    ASSERT_TRUE(b.isValid()) << c.button;
    const QPoint at = geometryOf(playlistId).topLeft() + b.center();
    QStringList before;
    for (const QString& id : output("xwininfo", {"-root", "-tree"}).split('\n')) before << id.section(' ', 0, 0, QString::SectionSkipEmpty);
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    if (!c.keys.isEmpty()) {
      waitFor([] { return false; }, 500);
      xdotool(QStringList{"key"} + c.keys);
    }
    // The dialog: a client window of the stack that was not there before.
    QString dialog;
    ASSERT_TRUE(waitFor([&] {
      for (const QString& id : stacking())
        if (!before.contains(id) && viewable(id)) dialog = id;
      return !dialog.isEmpty();
    }, 10000)) << c.button << ": no dialog";
    const QStringList stack = stacking();
    EXPECT_GT(stack.indexOf(dialog), stack.indexOf(mainId)) << c.button << ": the dialog opened behind the player";
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !stacking().contains(dialog) || !viewable(dialog); }, 10000)) << c.button;
  }
  EXPECT_EQ(r.stop(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Xvfb server("1024x768x24");
  if (!server.ok()) {
    std::fprintf(stderr, "Xvfb and xwd are needed; skipping\n");
    return qEnvironmentVariableIsSet("CI") ? 1 : 0;
  }
  return RUN_ALL_TESTS();
}
