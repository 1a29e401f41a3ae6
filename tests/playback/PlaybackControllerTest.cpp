#include <gtest/gtest.h>

#include "playlist/PlaylistFile.h"
#include "support/CoreApp.h"
#include "support/Rig.h"

namespace {

// The log left when PlayPath, a stop click or a stop at the end of a track halts the Mpeg engine:
// both commands go out twice, and the exact comparisons rely on that.
QStringList stopCommands() { return {"Stop", "Stop", "OutputClose", "OutputClose"}; }

TEST(PlaybackController, PlayPathStartsAnMpegItem) {
  Rig r;
  const QString a = r.file("Music/a.mp3");
  // A nonzero start value, so that the 0 expected below proves PlayPath resets the seek bar.
  r.view.seekPos = 123;
  r.controller.PlayPath(a);
  EXPECT_EQ(r.xaudio.log, stopCommands() + QStringList({"InputOpen " + a, "Play"}));
  EXPECT_EQ(r.view.seekMax, 400);
  EXPECT_EQ(r.view.seekPos, 0);
  EXPECT_EQ(r.view.kbps, "0");
  EXPECT_EQ(r.view.title, "a.mp3");
  EXPECT_EQ(r.view.trackName, "a.mp3");
  EXPECT_EQ(r.view.mixerLine, MixerLine::WaveOut);
  EXPECT_EQ(r.controller.engineKind(), EngineKind::Mpeg);
  EXPECT_EQ(r.controller.CurrentExt(), ".mp3");
  EXPECT_TRUE(r.controller.IsPlaying());
  // Read back through a fresh IniFile, so the value must have reached the disk and not just the
  // settings object.
  EXPECT_EQ(IniFile(r.home + "Korvo.ini").readString("Properties", "LastStream", ""), a);
}

TEST(PlaybackController, PlayPathRefusalsAndUnknownKinds) {
  struct Case {
    const char* name;
    QString path;
    bool create;
    QString title;
    EngineKind engineAfter;
    bool lastStreamWritten;
    bool opens;
  } cases[] = {
      {"missing file", "/no/such.mp3", false, "File Does Not Exist: /no/such.mp3", EngineKind::Mpeg, false, false},
      {"empty path", "", false, "File Does Not Exist: ", EngineKind::Mpeg, false, false},
      {"unknown extension", "tune.ogg", true, "Cannot Play This Kind of File: tune.ogg", EngineKind::Mpeg, true,
       false},
      {"an engine not built in yet", "tune.vqf", true, "Cannot Play This Kind of File: tune.vqf", EngineKind::Mpeg,
       true, false},
      {"capital URL", "HTTP://Radio/Live", false, "HTTP://Radio/Live", EngineKind::Mpeg, true, true},
  };
  for (const Case& c : cases) {
    Rig r;
    r.controller.PlayPath(r.file("before.mp3"));
    r.xaudio.log.clear();
    r.settings.deleteKey("Properties", "LastStream");
    const QString path = c.create ? r.file(c.path) : c.path;
    r.controller.PlayPath(path);
    EXPECT_EQ(r.view.title, c.title) << c.name;
    EXPECT_EQ(r.controller.engineKind(), c.engineAfter) << c.name;
    EXPECT_EQ(IniFile(r.home + "Korvo.ini").valueExists("Properties", "LastStream"), c.lastStreamWritten) << c.name;
    EXPECT_EQ(!r.opened().isEmpty(), c.opens) << c.name;
    EXPECT_EQ(r.xaudio.log.mid(0, 4), stopCommands()) << c.name;  // the previous engine always stops
    EXPECT_EQ(r.controller.IsPlaying(), c.opens) << c.name;  // a refusal plays nothing
    EXPECT_EQ(r.view.trackName, c.title) << c.name;
  }
}

// Whatever engine starts the item, it counts as playing; the VQF library
// is stopped once more before its start, and that stop must not leave the
// player stopped.
TEST(PlaybackController, EveryEngineCountsAsPlayingOnceItStarts) {
  coreApp();
  struct Case {
    EngineKind kind;
    const char* item;
  } cases[] = {
      {EngineKind::Vqf, "a.vqf"},
      {EngineKind::ModPlayer, "a.mod"},
      {EngineKind::MediaPlayer, "a.wav"},
  };
  for (const Case& c : cases) {
    Rig r;
    // The controller owns the engine from setEngine on; the raw pointer is kept to read the log
    // and is valid only while the controller holds the engine.
    auto* e = new FakeEngine(c.kind);
    r.controller.setEngine(std::unique_ptr<PlaybackEngine>(e));
    // Starts on the Mpeg engine, so the item under test makes a real change of engine and the
    // fake's log should hold a single start, with no stop before it.
    r.controller.PlayPath(r.file("before.mp3"));
    r.controller.PlayPath(r.file(c.item));
    EXPECT_TRUE(r.controller.IsPlaying()) << c.item;
    EXPECT_EQ(e->log, QStringList{"start " + r.home + c.item}) << c.item;
  }
}

// A start can wait for slow work with the window going on (a module
// unpacked off the UI thread): a command that comes meanwhile, from the
// desktop's media controls say, runs after the start, not inside it.
TEST(PlaybackController, CommandsThatComeDuringAStartRunAfterIt) {
  coreApp();
  Rig r;
  auto* e = new FakeEngine(EngineKind::ModPlayer);
  r.controller.setEngine(std::unique_ptr<PlaybackEngine>(e));
  const QString song = r.file("a.mod"), other = r.file("b.mod");
  e->duringStart = [&] {
    r.controller.stop();
    r.controller.PlayPath(other);
  };
  r.controller.PlayPath(song);
  EXPECT_EQ(e->log, QStringList{"start " + song});
  EXPECT_TRUE(r.controller.IsPlaying());
  QCoreApplication::processEvents();
  EXPECT_EQ(e->log, QStringList({"start " + song, "stop", "stop", "start " + other}));
  EXPECT_EQ(r.view.trackName, "b.mod");
  EXPECT_TRUE(r.controller.IsPlaying());
}

TEST(PlaybackController, NavigationWrapsAndShuffles) {
  struct Case {
    int count, index;
    bool next;
    int expected;
  } cases[] = {
      {3, 0, true, 1}, {3, 2, true, 0}, {3, -1, true, 0}, {3, 1, false, 0},
      {3, 0, false, 2}, {3, -1, false, 2}, {1, 0, true, 0}, {1, 0, false, 0},
  };
  for (const Case& c : cases) {
    Rig r;
    QStringList files;
    for (int i = 0; i < c.count; ++i) files << r.file(QString("t%1.mp3").arg(i));
    r.adder.AddMediaOpenDialog(files, false);
    r.playlist.setNavigationIndex(c.index);
    c.next ? r.controller.next() : r.controller.previous();
    EXPECT_EQ(r.playlist.NavigationIndex(), c.expected) << c.count << " " << c.index << " " << c.next;
    EXPECT_EQ(r.controller.CurrentPath(), files[c.expected]);
    EXPECT_EQ(r.playlist.selectedIndex(), c.expected);
    EXPECT_EQ(r.opened().last(), "InputOpen " + files[c.expected]);
  }

  Rig r;
  QStringList files;
  for (int i = 0; i < 3; ++i) files << r.file(QString("s%1.mp3").arg(i));
  r.adder.AddMediaOpenDialog(files, false);
  r.controller.toggleShuffle();
  QSet<int> seen;
  for (int i = 0; i < 60; ++i) {
    i % 2 ? r.controller.next() : r.controller.previous();
    seen.insert(r.playlist.NavigationIndex());
  }
  EXPECT_EQ(seen, QSet<int>({0, 1, 2}));
}

TEST(PlaybackController, PauseStopAndPlay) {
  Rig r;
  const QString a = r.file("a.mp3");
  r.controller.setCurrentPath(a);
  r.controller.play();
  EXPECT_EQ(r.opened(), QStringList({"InputOpen " + a}));
  r.xaudio.log.clear();

  r.controller.togglePause();
  EXPECT_EQ(r.xaudio.log, QStringList({"Pause"}));
  EXPECT_TRUE(r.controller.IsPaused());
  EXPECT_FALSE(r.controller.IsPlaying());
  r.controller.play();  // resumes, does not reopen
  EXPECT_EQ(r.xaudio.log, QStringList({"Pause", "Play"}));
  EXPECT_FALSE(r.controller.IsPaused());

  r.controller.togglePause();
  r.controller.togglePause();  // a second pause resumes
  EXPECT_EQ(r.xaudio.log.mid(2), QStringList({"Pause", "Play"}));

  r.xaudio.log.clear();
  r.controller.togglePause();
  r.controller.stop();  // stop keeps IsPaused, so Play resumes the stopped engine
  EXPECT_TRUE(r.controller.IsPaused());
  r.controller.play();
  EXPECT_EQ(r.xaudio.log, QStringList({"Pause"}) + stopCommands() + QStringList({"Play"}));

  // Every engine pauses and resumes, modules too.
  auto* mod = new FakeEngine(EngineKind::ModPlayer);
  r.controller.setEngine(std::unique_ptr<PlaybackEngine>(mod));
  r.controller.play();  // leaves the pause the MPEG item was in
  r.controller.PlayPath(r.file("song.mod"));
  EXPECT_TRUE(r.controller.IsPlaying());
  r.xaudio.log.clear();
  mod->log.clear();
  r.controller.togglePause();
  EXPECT_TRUE(r.controller.IsPaused());
  EXPECT_FALSE(r.controller.IsPlaying());
  r.controller.play();
  EXPECT_EQ(mod->log, QStringList({"pause", "resume"}));
  EXPECT_TRUE(r.controller.IsPlaying());
}

// An item started by itself, not chosen in the list (the command line, a
// later launch, the desktop's media controls), is the current item: Play
// after Stop plays it again, and Pause then Play resumes it.
TEST(PlaybackController, PlayAfterStopReplaysAnItemStartedFromOutside) {
  for (const bool stream : {false, true}) {
    Rig r;
    const QString a = stream ? QStringLiteral("http://127.0.0.1:1/live") : r.file("Music/a.mp3");
    r.controller.PlayPath(a);
    r.controller.stop();
    r.xaudio.log.clear();
    r.controller.play();
    EXPECT_EQ(r.opened(), QStringList({"InputOpen " + a})) << stream;
    EXPECT_EQ(r.view.trackName, EngineRegistry::displayName(a)) << stream;
    EXPECT_TRUE(r.controller.IsPlaying()) << stream;
    r.xaudio.log.clear();
    r.controller.togglePause();
    r.controller.play();
    EXPECT_EQ(r.xaudio.log, QStringList({"Pause", "Play"})) << stream;  // resumed, not reopened
  }
}

// The item that played is where Next and Previous go on from, whether it
// was started by Play on a list with nothing chosen (a restored list), by
// a later launch, or after more was added to the list.
TEST(PlaybackController, NextGoesOnFromTheItemThatPlayed) {
  struct Case {
    const char* name;
    int played;  // -1: Play on the list as it was restored
    bool next;
    int expected;
  } cases[] = {
      {"Play on a restored list, then Next", -1, true, 1},
      {"Play on a restored list, then Previous", -1, false, 2},
      {"a launch played the second item, then Next", 1, true, 2},
      {"a launch played the last item, then Next", 2, true, 0},
  };
  for (const Case& c : cases) {
    Rig r;
    QStringList files;
    for (int i = 0; i < 3; ++i) files << r.file(QString("t%1.mp3").arg(i));
    ASSERT_TRUE(PlaylistFile::write(r.home + "korvopl.m3u", files, nullptr));
    r.adder.setPlaylistFile("korvopl.m3u");
    r.adder.AddMediaPlaylist(false);
    ASSERT_EQ(r.playlist.NavigationIndex(), -1) << c.name;
    if (c.played < 0)
      r.controller.play();
    else
      r.controller.PlayPath(files[c.played]);
    EXPECT_EQ(r.opened(), QStringList({"InputOpen " + files[std::max(0, c.played)]})) << c.name;
    r.xaudio.log.clear();
    c.next ? r.controller.next() : r.controller.previous();
    EXPECT_EQ(r.opened(), QStringList({"InputOpen " + files[c.expected]})) << c.name;
  }
}

TEST(PlaybackController, EndOfTrackPolicy) {
  struct Case {
    bool stopAtEnd, repeat;
    QStringList expected;
  } cases[] = {
      {true, true, stopCommands()},
      {false, true, {"Stop", "Play"}},
  };
  for (const Case& c : cases) {
    Rig r;
    r.controller.PlayPath(r.file("a.mp3"));
    r.xaudio.log.clear();
    r.controller.restoreFlags(c.repeat, false, c.stopAtEnd);
    r.controller.XaudioPlayerNotifyPlayerState(3);
    EXPECT_EQ(r.xaudio.log, c.expected);
  }
  // Repeat on another engine's item starts that item again.
  {
    Rig r;
    auto* mod = new FakeEngine(EngineKind::ModPlayer);
    r.controller.setEngine(std::unique_ptr<PlaybackEngine>(mod));
    const QString song = r.file("song.mod");
    r.controller.PlayPath(song);
    mod->log.clear();
    r.controller.restoreFlags(true, false, false);
    r.controller.TrackFinished();
    EXPECT_EQ(mod->log, QStringList({"stop", "start " + song}));
  }
  Rig r;
  const QString a = r.file("a.mp3"), b = r.file("b.mp3");
  r.adder.AddMediaOpenDialog({a, b}, false);
  r.playlist.setNavigationIndex(1);
  r.controller.TrackFinished();  // the list wraps
  EXPECT_EQ(r.opened().last(), "InputOpen " + a);

  // A lone item with an empty playlist ends there: nothing plays on, and
  // the player no longer counts as playing; Play starts it again.
  {
    Rig lone;
    const QString c = lone.file("c.mp3");
    lone.controller.PlayPath(c);
    lone.xaudio.log.clear();
    lone.controller.TrackFinished();
    EXPECT_TRUE(lone.xaudio.log.isEmpty());
    EXPECT_FALSE(lone.controller.IsPlaying());
    lone.controller.play();
    EXPECT_EQ(lone.opened(), QStringList({"InputOpen " + c}));
    EXPECT_TRUE(lone.controller.IsPlaying());
  }

  r.xaudio.log.clear();
  r.controller.XaudioPlayerNotifyPlayerState(0);  // stopped: rewind for the next Play
  r.controller.XaudioPlayerNotifyPlayerState(1);
  EXPECT_EQ(r.xaudio.log, QStringList({"InputSeek 0 1"}));
}

// The refused command's number picks the message: 7 for opening, 3 for playing. With no LastStream
// the player's name is shown instead, but playback still stops. Another command, such as 4,
// changes neither the label nor the playing state.
TEST(PlaybackController, RefusalsShowWhyAndStop) {
  struct Case {
    int command;
    QString lastStream;
    QString shown;
    bool stops;
  } cases[] = {
      {7, "/a.mp3", "Cannot Open Input", true},
      {3, "/a.mp3", "Cannot Play Stream", true},
      {7, "", "Korvo Multimedia Player", true},
      {4, "/a.mp3", "before", false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.controller.PlayPath(r.file("a.mp3"));
    r.xaudio.log.clear();
    // Written after PlayPath, which stores its own path under this key.
    r.settings.writeString("Properties", "LastStream", c.lastStream);
    r.view.trackName = "before";
    r.controller.XaudioPlayerNotifyNack(c.command);
    EXPECT_EQ(r.view.trackName, c.shown) << c.command;
    EXPECT_EQ(r.xaudio.log, c.stops ? QStringList({"Stop"}) : QStringList()) << c.command;
    // A refused item is not playing.
    EXPECT_EQ(r.controller.IsPlaying(), !c.stops) << c.command;
  }
}

}  // namespace
