#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

#include "platform/IniFile.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackEngine.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistModel.h"
#include "support/TestMedia.h"

// An engine that records what it is told.
class FakeEngine : public PlaybackEngine {
 public:
  explicit FakeEngine(EngineKind k, int maximum = 100) : kind_(k), maximum_(maximum) {}
  QStringList log;
  bool startsOk = true;
  // Runs inside start(), as a command that comes while a start waits would.
  std::function<void()> duringStart;
  EngineKind kind() const override { return kind_; }
  bool start(const QString& path) override {
    log << "start " + path;
    if (auto f = std::exchange(duringStart, nullptr)) f();
    return startsOk;
  }
  void pause() override { log << "pause"; }
  void resume() override { log << "resume"; }
  void stop() override { log << "stop"; }
  int seekMaximum() const override { return maximum_; }
  int position() const override { return 0; }
  // The next takeEnd() says the item ended, broken off with brokeWith.
  bool endNow = false;
  QString brokeWith;
  bool takeEnd() override { return std::exchange(endNow, false); }
  QString endError() const override { return brokeWith; }
  void seek(int value) override { log << QString("seek %1").arg(value); }

 private:
  EngineKind kind_;
  int maximum_;
};

// The playback and playlist logic wired as the main window wires it, with a
// recording MPEG player and view, in a fresh program directory.
struct Rig {
  QTemporaryDir dir;
  QString home = dir.path() + "/";
  IniFile settings{home + "Korvo.ini"};
  PlaylistModel playlist;
  FakeXaudio xaudio;
  FakeView view;
  PlaybackController controller{playlist, EngineContext{xaudio}, settings, view};
  PlaylistController adder{playlist, controller, view, home};

  Rig() {
    QObject::connect(&controller, &PlaybackController::playlistFileChosen, &adder,
                     &PlaylistController::AddMediaM3Ufile);
  }
  // Creates an (empty) file in the rig's folder and returns its path.
  QString file(const QString& name) {
    const QString p = home + name;
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    return p;
  }
  QStringList opened() const { return xaudio.log.filter("InputOpen "); }
};
