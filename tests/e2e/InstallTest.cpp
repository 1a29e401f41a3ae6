// The installed tree: `cmake --install` into a scratch folder (DESTDIR
// style, moved from where it was meant to live), the desktop's validators
// on what it holds, the installed player started from there with a fresh
// home, and the Debian package's contents and dependencies.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

#include "support/TestMedia.h"

namespace {

struct ToolRun {
  int code = -1;
  QString out;
};

// Runs a tool to its end and returns its exit code with stdout and stderr in one text. The code
// stays -1 on a timeout, a crash or a program that does not start, so a caller that expects 0
// fails in each of these cases.
ToolRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  ToolRun r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    // Waits for the killed process to be gone before the QProcess is destroyed.
    p.waitForFinished();
    r.out = "timed out";
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAll());
  return r;
}

// A missing tool lets a developer's run leave out the check, but with CI set it also records a
// failure, so the check cannot drop out unnoticed there.
bool haveTool(const char* tool) {
  if (!QStandardPaths::findExecutable(tool).isEmpty()) return true;
  if (qEnvironmentVariableIsSet("CI")) ADD_FAILURE() << tool << " is missing";
  return false;
}

TEST(Install, TheTreeValidatesAndRunsWhereItLies) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("usr");
  const ToolRun install = run(CMAKE_COMMAND, {"--install", KORVO_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.code, 0) << install.out.toStdString();
  for (const char* f : {"bin/korvo", "lib/korvo/korvo-player.so", "bin/korvo-mediainfo", "lib/korvo/vqf.dll", "lib/korvo/twinvq2.cdb",
                        "share/korvo/KorvoSkins/Default/skin.ini", "share/korvo/KorvoSkins/Blue/skin.ini",
                        "share/applications/korvo.desktop", "share/metainfo/org.korvo.Korvo.metainfo.xml",
                        "share/icons/hicolor/scalable/apps/korvo.svg", "share/icons/hicolor/16x16/apps/korvo.png",
                        "share/icons/hicolor/256x256/apps/korvo.png"})
    EXPECT_TRUE(QFileInfo::exists(prefix + "/" + f)) << f;

  if (haveTool("desktop-file-validate")) {
    const ToolRun v = run("desktop-file-validate", {prefix + "/share/applications/korvo.desktop"});
    EXPECT_EQ(v.code, 0) << v.out.toStdString();
    // The validator can print warnings and hints and still exit with 0, so the output has to be
    // empty as well.
    EXPECT_TRUE(v.out.trimmed().isEmpty()) << v.out.toStdString();
  }
  if (haveTool("appstreamcli")) {
    // --no-net keeps the result independent of whether the links in the metadata can be reached.
    const ToolRun v = run("appstreamcli", {"validate", "--no-net", prefix + "/share/metainfo/org.korvo.Korvo.metainfo.xml"});
    EXPECT_EQ(v.code, 0) << v.out.toStdString();
  }

  // The tree moved after it was installed: the player finds its skins and
  // its VQF library from where its executable is.
  const QString moved = dir.filePath("elsewhere");
  // After the rename nothing is left at the install prefix, so a path fixed at install time would
  // lead nowhere.
  ASSERT_TRUE(QDir().rename(prefix, moved));
  const QString home = dir.filePath("home");
  QDir().mkpath(home);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Inherited values could lead the player to other folders. Without XDG_DATA_HOME the data folder
  // falls back to .local/share under HOME, which programDir below relies on.
  for (const char* k : {"KORVO_HOME", "KORVO_SYSTEM_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) env.remove(k);
  env.insert("HOME", home);
  env.insert("KORVO_AUDIO", "null");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess player;
  player.setProcessEnvironment(env);
  player.setProcessChannelMode(QProcess::MergedChannels);
  player.start(moved + "/bin/korvo", {});
  ASSERT_TRUE(player.waitForStarted());
  const QString programDir = home + "/.local/share/korvo/";
  EXPECT_TRUE(testmedia::waitFor([&] { return QFileInfo::exists(programDir + "KorvoCopyMutex.lock"); }, 20000));
  // The condition is never true, so this just waits 1.5 seconds. The lock file appears early in
  // the start, and the player needs time to get further before it is told to end.
  testmedia::waitFor([] { return false; }, 1500);
  ::kill(pid_t(player.processId()), SIGTERM);
  ASSERT_TRUE(player.waitForFinished(15000));
  EXPECT_EQ(player.exitCode(), 0);
  const QString said = QString::fromLocal8Bit(player.readAll());
  // Any message that mentions a skin counts as a failure, whatever its wording, because the merged
  // channels include stderr.
  EXPECT_FALSE(said.contains("skin", Qt::CaseInsensitive)) << said.toStdString();
  EXPECT_FALSE(QFileInfo::exists(programDir + "KorvoSkins")) << "the shipped skins are read where they are installed";
  EXPECT_TRUE(QFileInfo::exists(programDir + "system/vqf.dll")) << "the VQF library was found from the executable";
  EXPECT_TRUE(QFileInfo::exists(programDir + "Korvo.ini"));
}

TEST(Install, TheDebianPackageHoldsTheTreeAndNamesItsLibraries) {
  // The checks short-circuit, so only the first missing tool is reported.
  if (!haveTool("cpack") || !haveTool("dpkg-deb") || !haveTool("dpkg-shlibdeps")) GTEST_SKIP() << "cpack and dpkg-dev are needed";
  QTemporaryDir dir;
  // Packing gets five minutes instead of the default two. -B puts the package into the scratch
  // folder, where exactly one .deb must turn up.
  const ToolRun pack = run("cpack", {"-G", "DEB", "--config", QString(KORVO_BUILD_DIR) + "/CPackConfig.cmake", "-B", dir.path()}, QProcessEnvironment::systemEnvironment(), 300000);
  ASSERT_EQ(pack.code, 0) << pack.out.toStdString();
  const QStringList debs = QDir(dir.path()).entryList({"*.deb"});
  ASSERT_EQ(debs.size(), 1) << pack.out.toStdString();
  const QString deb = dir.filePath(debs.first());
  const QString contents = run("dpkg-deb", {"-c", deb}).out;
  for (const char* f : {"./usr/bin/korvo", "./usr/lib/korvo/korvo-player.so", "./usr/lib/korvo/vqf.dll", "./usr/share/applications/korvo.desktop",
                        "./usr/share/korvo/KorvoSkins/Default/skin.ini", "./usr/share/icons/hicolor/48x48/apps/korvo.png"})
    EXPECT_TRUE(contents.contains(f)) << f;
  const QString depends = run("dpkg-deb", {"-f", deb, "Depends"}).out;
  // Names are matched as substrings, so version constraints and package names with a suffix, such
  // as libcurl4t64, pass too.
  for (const char* lib : {"libqt6widgets6", "libmpg123-0", "libopenmpt0", "libfluidsynth3", "libcurl4", "libsdl2-2.0-0"})
    EXPECT_TRUE(depends.contains(lib)) << lib << " in " << depends.toStdString();
}

}  // namespace
