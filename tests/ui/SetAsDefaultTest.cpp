// The player as the desktop's default for its files, in XDG folders of the
// test's own: registering, the start-up check's rules, and what xdg-mime
// (the desktop's own tool) then answers.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QProcess>
#include <QStyle>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ClassesRoot.h"
#include "platform/IniFile.h"
#include "support/QtApp.h"
#include "support/TestMedia.h"
#include "ui/TfSetAsDefault.h"

namespace {

// Runs the set-as-default dialog against data and config folders inside a temporary directory, so
// the registrations land there and not in the user's own. A test ticks boxes, calls
// btnDefaultClick() and then judges the outcome from outside that dialog: through a fresh dialog
// on the same root, the written files, ClassesRoot, or the desktop's command-line tools. The
// remaining tests cover layout under several fonts, the hand-drawn group frame and the quoting of
// the Exec line.
struct Xdg : WithQtApp {
  QTemporaryDir dir;
  // Members initialise in declaration order: folders needs dir, root needs folders, and program
  // needs dir again, so dir has to stay first. It is also destroyed last, which removes the tree
  // once the others are gone.
  ClassesRoot::Folders folders{dir.filePath("data"), dir.filePath("config")};
  ClassesRoot root{folders};
  QString program = dir.filePath("bin/korvo");

  // Keeps the order of extensions(), so a result can be compared with a literal list.
  QStringList unticked(const TfSetAsDefault& d) const {
    QStringList out;
    for (const QString& e : TfSetAsDefault::extensions())
      if (!d.box(e)->isChecked()) out << e;
    return out;
  }
  // Asks in a child process whose environment points at the test's folders. A tool that cannot
  // start or answers nothing gives an empty string, which then fails the caller's comparison.
  QString xdgMimeDefault(const QString& type) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", folders.dataHome);
    env.insert("XDG_CONFIG_HOME", folders.configHome);
    // xdg-mime chooses desktop-specific lookups from these two variables; without them the answer
    // does not depend on the session the test runs in.
    env.remove("XDG_CURRENT_DESKTOP");
    env.remove("DE");
    p.setProcessEnvironment(env);
    p.start("xdg-mime", {"query", "default", type});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
};

TEST(SetAsDefault, RegisterCheckAnotherPlayerAMovedProgramAndOneExtension) {
  Xdg x;
  // Another program's lines in mimeapps.list are kept as they are.
  QDir().mkpath(x.folders.configHome);
  // Seeded before the first dialog exists, so registering has to merge into a list that already
  // holds both an unrelated section and an unrelated default.
  testmedia::writeFile(x.root.mimeAppsPath(), "[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\ntext/plain=editor.desktop\n");

  TfSetAsDefault first(x.root, x.program);
  EXPECT_TRUE(first.check()) << "nothing is registered yet";
  for (const QString& e : TfSetAsDefault::extensions()) first.box(e)->setChecked(true);
  first.btnDefaultClick();

  // A new dialog, so its ticks come from what registering left behind and not from the boxes set
  // above.
  TfSetAsDefault again(x.root, x.program);
  EXPECT_FALSE(again.check()) << "all nine and the class are the player's: nothing to show";
  EXPECT_TRUE(x.unticked(again).isEmpty());
  const QByteArray list = testmedia::readFile(x.root.mimeAppsPath());
  EXPECT_TRUE(list.contains("image/png=viewer.desktop;")) << list.constData();
  EXPECT_TRUE(list.contains("text/plain=editor.desktop")) << list.constData();
  const QByteArray entry = testmedia::readFile(x.root.desktopFilePath());
  // The trailing newline pins the end of the line: nothing may follow %F.
  EXPECT_TRUE(entry.contains("Exec=" + x.program.toUtf8() + " %F\n")) << entry.constData();
  EXPECT_EQ(ClassesRoot::mimeTypeOf(".mp3"), "audio/mpeg");
  EXPECT_EQ(ClassesRoot::mimeTypeOf(".vqf"), "audio/x-vqf") << "a type of ours where the database has none";
  for (const char* e : {".mp3", ".vqf", ".cda", ".m3u", ".mid", ".xm"})
    EXPECT_TRUE(entry.contains(ClassesRoot::mimeTypeOf(e).toUtf8() + ';')) << e;
  EXPECT_TRUE(testmedia::readFile(x.root.mimePackagePath()).contains("<glob pattern=\"*.vqf\"/>"));

  if (!QStandardPaths::findExecutable("xdg-mime").isEmpty()) {
    EXPECT_EQ(x.xdgMimeDefault("audio/mpeg"), "korvo.desktop");
    EXPECT_EQ(x.xdgMimeDefault(ClassesRoot::mimeTypeOf(".vqf")), "korvo.desktop");
  } else if (qEnvironmentVariableIsSet("CI")) {
    FAIL() << "xdg-mime (xdg-utils) is missing";
  }

  // Another player takes ".mp3": only ".mp3" is unticked.
  IniFile(x.root.mimeAppsPath()).writeString("Default Applications", ClassesRoot::mimeTypeOf(".mp3"), "other.desktop");
  // The class still runs x.program here, so the one lost type is by itself enough for check() to
  // be true.
  TfSetAsDefault taken(x.root, x.program);
  EXPECT_TRUE(taken.check());
  EXPECT_EQ(x.unticked(taken), QStringList{".mp3"});

  // The program moved: the class no longer runs it, every box stays ticked.
  IniFile(x.root.mimeAppsPath()).writeString("Default Applications", ClassesRoot::mimeTypeOf(".mp3"), "korvo.desktop");
  // The types are all the player's again and just the program path differs, so check() must report
  // the class independently of the boxes.
  TfSetAsDefault moved(x.root, x.dir.filePath("elsewhere/korvo"));
  EXPECT_TRUE(moved.check());
  EXPECT_TRUE(x.unticked(moved).isEmpty());
}

TEST(SetAsDefault, OnlyTheTickedExtensionsAreWritten) {
  Xdg x;
  TfSetAsDefault d(x.root, x.program);
  // Sets every box explicitly, on or off, so the ticks a new dialog starts with have no influence.
  for (const QString& e : TfSetAsDefault::extensions()) d.box(e)->setChecked(e == ".wav");
  d.btnDefaultClick();
  EXPECT_TRUE(x.root.classMatches(x.program));
  for (const QString& e : TfSetAsDefault::extensions()) EXPECT_EQ(x.root.extensionMatches(e), e == ".wav") << e.toStdString();
  const IniFile list(x.root.mimeAppsPath());
  EXPECT_EQ(list.readString("Default Applications", ClassesRoot::mimeTypeOf(".wav"), ""), "korvo.desktop");
}

// Whatever the desktop's font, the check box's caption is whole and the
// buttons stay clear of it and inside the dialog.
TEST(SetAsDefault, TheCaptionFitsTheFont) {
  Xdg x;
  const QFont before = QApplication::font();
  // 0 keeps the desktop's own font size.
  for (int points : {0, 12, 16}) {
    QFont f = before;
    if (points) f.setPointSize(points);
    // Set before the dialog is built, so that construction and layout both see this font.
    QApplication::setFont(f);
    TfSetAsDefault d(x.root, x.program);
    d.show();
    const QPushButton* set = d.findChild<QPushButton*>("btnDefault");
    const QPushButton* cancel = d.findChild<QPushButton*>("btnCancel");
    ASSERT_TRUE(set && cancel);
    EXPECT_GE(d.cbStartup->width(), d.cbStartup->sizeHint().width()) << points;
    // right() is x + width - 1: a box at x 10, 90 wide, ends at 99, so a button starting at 100
    // just passes and one at 99 overlaps.
    EXPECT_LT(d.cbStartup->geometry().right(), set->x()) << points;
    EXPECT_LT(set->geometry().right(), cancel->x()) << points;
    EXPECT_LE(cancel->geometry().right(), d.width()) << points;
    EXPECT_LE(d.findChild<QWidget*>("GroupBox1")->geometry().right(), d.width()) << points;
  }
  // The font belongs to the whole application, and later tests would otherwise inherit the 16
  // points.
  QApplication::setFont(before);
}

// The group's frame is drawn without the style's picture, and looks as the
// style's own: the same pixels, to rounding, around the boxes, in the
// dialog's colours and in a dark skin's, at the dialog's size and a
// stretched one.
TEST(SetAsDefault, TheGroupFrameLooksAsTheStylesOwn) {
  Xdg x;
  if (QApplication::style()->name() != QLatin1String("fusion")) GTEST_SKIP() << "the frame is drawn only for Fusion";
  struct Case {
    QColor window, text;
    int extraWidth;
  };
  for (const Case& c : {Case{QColor(0x9C, 0xAD, 0x9E), Qt::black, 0}, Case{QColor(0x10, 0x18, 0x14), QColor(0x60, 0xF0, 0x90), 57}}) {
    TfSetAsDefault d(x.root, x.program);
    QPalette pal = d.palette();
    pal.setColor(QPalette::Window, c.window);
    pal.setColor(QPalette::WindowText, c.text);
    d.setPalette(pal);
    auto* ours = d.findChild<QGroupBox*>("GroupBox1");
    ASSERT_TRUE(ours);
    ours->resize(ours->width() + c.extraWidth, ours->height());
    QWidget parent;
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    parent.resize(d.size() + QSize(c.extraWidth, 0));
    // The reference: a plain group box with the same title, geometry and palette, painted by the
    // style itself.
    QGroupBox theirs(ours->title(), &parent);
    theirs.setGeometry(ours->geometry());

    const QImage a = ours->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = theirs.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    int worst = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int px = 0; px < a.width(); ++px) {
        // The reference has no children, so pixels covered by the dialog's boxes are left out.
        // isWidgetType() guards the cast, as children() may also hold objects that are not
        // widgets.
        bool onABox = false;
        for (const QObject* child : ours->children())
          if (child->isWidgetType() && static_cast<const QWidget*>(child)->geometry().contains(px, y)) onABox = true;
        if (onABox) continue;
        const QRgb p = a.pixel(px, y), q = b.pixel(px, y);
        // The largest difference of the three channels: (156,173,158) against (158,172,158) gives
        // 2, which counts as differing but stays within the 4 allowed below.
        const int diff = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        worst = std::max(worst, diff);
        differing += diff > 0;
      }
    EXPECT_LE(worst, 4) << c.window.name().toStdString() << ": " << differing << " pixels differ";
  }
}

TEST(SetAsDefault, TheExecLineQuotesThePathOnlyWhereItMust) {
  // Expected values are the text after "Exec=". A percent sign is doubled but needs no quotes by
  // itself, while a space, an apostrophe or a parenthesis does. Inside quotes, $ gets a backslash
  // for the quoting, and the desktop file's string escaping doubles it, giving two in the file; a
  // backslash in the path therefore becomes four.
  struct Case {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/usr/local/bin/korvo", "/usr/local/bin/korvo %F"},
      {"/home/me/korvo-0.1/build/korvo", "/home/me/korvo-0.1/build/korvo %F"},
      {"/opt/Korvo Player/korvo", "\"/opt/Korvo Player/korvo\" %F"},
      {"/opt/100%Music/%F/korvo", "/opt/100%%Music/%%F/korvo %F"},
      {"/opt/100% Music/korvo", "\"/opt/100%% Music/korvo\" %F"},
      {"/a/$HOME`x`\"q\"\\b", "\"/a/\\\\$HOME\\\\`x\\\\`\\\\\"q\\\\\"\\\\\\\\b\" %F"},
      {"/a/it's(1)/korvo", "\"/a/it's(1)/korvo\" %F"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassesRoot::execLine(c.program), c.exec) << c.program;
}

// What the desktop's own tools answer once the player is the default,
// with another player installed system-wide for the same types: xdg-mime
// reads the Exec line's first word as it stands, and GLib (gio, and so
// the file managers) checks that the program is there.
TEST(SetAsDefault, TheDesktopsToolsNameThePlayer) {
  for (const char* tool : {"xdg-mime", "gio", "update-desktop-database"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) FAIL() << tool << " is missing";
      GTEST_SKIP() << tool << " is missing";
    }
  Xdg x;
  const QString system = x.dir.filePath("system");
  QDir().mkpath(system + "/applications");
  testmedia::writeFile(system + "/applications/other.desktop",
                       "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %F\nMimeType=audio/mpeg;\n");
  // Builds the cache that maps MIME types to the entries in this folder, as a system-wide
  // installation would have it.
  ASSERT_TRUE(testmedia::run("update-desktop-database", {system + "/applications"}));
  QDir().mkpath(QFileInfo(x.program).absolutePath());
  testmedia::writeFile(x.program, "#!/bin/sh\n");
  // GLib passes over an entry whose program is not executable, so the stub needs this bit before
  // gio is asked.
  QFile::setPermissions(x.program, QFile::permissions(x.program) | QFile::ExeOwner);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", x.folders.dataHome);
  env.insert("XDG_CONFIG_HOME", x.folders.configHome);
  // Replaces the system's data folders, so applications installed on the machine cannot answer for
  // audio/mpeg.
  env.insert("XDG_DATA_DIRS", system);
  env.insert("HOME", x.dir.path());
  env.remove("XDG_CURRENT_DESKTOP");
  env.remove("DE");
  const auto ask = [&](const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  // Shows that the other player really is found first; the change of answer below is then due to
  // the click.
  EXPECT_EQ(ask("xdg-mime", {"query", "default", "audio/mpeg"}), "other.desktop");  // before

  TfSetAsDefault d(x.root, x.program);
  for (const QString& e : TfSetAsDefault::extensions()) d.box(e)->setChecked(e == ".mp3");
  d.btnDefaultClick();
  EXPECT_EQ(ask("xdg-mime", {"query", "default", "audio/mpeg"}), "korvo.desktop");
  // Its first line, "Default application for “audio/mpeg”: …", quoted as
  // the locale can.
  const QString gio = ask("gio", {"mime", "audio/mpeg"});
  // Compares just the tail of the first line, since the wording and quotes before it vary with the
  // locale.
  EXPECT_TRUE(gio.section('\n', 0, 0).endsWith(": korvo.desktop")) << gio.toStdString();
}

}  // namespace
