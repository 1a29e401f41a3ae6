#pragma once
// The player binary on a test's X server, in a home of its own, and real
// X input to it (xdotool).
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/ClassesRoot.h"
#include "platform/IniFile.h"
#include "playback/EngineRegistry.h"
#include "support/TestMedia.h"
#include "ui/TfSetAsDefault.h"

namespace {

// The player binary on the test's X server, in a home of its own.
struct RunningPlayer {
  QTemporaryDir dir;
  QString home = dir.filePath("home");
  QProcess p;
  QStringList args;  // the command line
  // A null ini leaves the home fresh.
  explicit RunningPlayer(const QByteArray& ini, const QString& audio = "null", const QByteArray& playlist = {},
                         const QStringList& arguments = {})
      : args(arguments) {
    QDir().mkpath(home);
    if (!ini.isNull()) testmedia::writeFile(home + "/Korvo.ini", ini);
    if (!playlist.isNull()) testmedia::writeFile(home + "/korvopl.m3u", playlist);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVO_HOME", home);
    env.insert("KORVO_SYSTEM_DIR", dir.filePath("system"));
    env.insert("KORVO_AUDIO", audio);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The desktop already opens the player's files with it, so the start-up
    // check has nothing to ask and no dialog stands over the clicks.
    const ClassesRoot::Folders xdg{dir.filePath("xdg-data"), dir.filePath("xdg-config")};
    env.insert("XDG_DATA_HOME", xdg.dataHome);
    env.insert("XDG_CONFIG_HOME", xdg.configHome);
    ClassesRoot root(xdg);
    root.registerClass(QFileInfo(KORVO_BINARY).canonicalFilePath(), EngineRegistry::openableExtensions(), nullptr);
    for (const QString& e : TfSetAsDefault::extensions()) root.registerExtension(e, nullptr);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    start();
  }
  // Again, in the same home (after stop()).
  void start() { p.start(KORVO_BINARY, args); }
  int stop() {
    ::kill(pid_t(p.processId()), SIGTERM);
    p.waitForFinished(15000);
    return p.exitCode();
  }
  QString setting(const char* key) const { return IniFile(home + "/Korvo.ini").readString("Properties", key, ""); }
};

inline void click(int x, int y, int repeat = 1) {
  QStringList args = {"mousemove", QString::number(x), QString::number(y), "click"};
  if (repeat > 1) args << "--repeat" << QString::number(repeat) << "--delay" << "80";
  args << "1";
  ASSERT_TRUE(testmedia::run("xdotool", args, 10000));
}

}  // namespace
