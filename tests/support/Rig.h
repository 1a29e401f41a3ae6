#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "platform/IniFile.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerState.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistModel.h"
#include "support/TestMedia.h"

// The playback and playlist logic wired as the main window wires it, with a
// recording MPEG player and view, in a fresh program directory.
struct Rig {
  QTemporaryDir dir;
  QString home = dir.path() + "/";
  IniFile settings{home + "Korvo.ini"};
  PlayerState state;
  PlaylistModel playlist;
  FakeXaudio xaudio;
  FakeView view;
  PlaybackController controller{state, playlist, xaudio, settings, view};
  PlaylistController adder{state, playlist, view, home};

  Rig() {
    controller.setPlaylistController(&adder);
    adder.setPlayback(&controller);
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
