#include <gtest/gtest.h>

#include "playback/SongPosition.h"
#include "support/CoreApp.h"
#include "support/Rig.h"

namespace {

struct PositionRig : Rig {
  SongPosition position{view, controller};
};

TEST(SongPosition, TimeTexts) {
  struct Case {
    unsigned duration;
    int h, m, s;
    const char* elapsed;
    const char* remaining;
  } cases[] = {
      {180, 0, 1, 5, " 00:01:05", "-00:01:55"},
      {3725, 0, 0, 0, " 00:00:00", "-01:02:05"},
      {4000, 1, 6, 40, " 01:06:40", "-00:00:00"},
      {10, 0, 0, 30, " 00:00:30", "-00:00:00"},  // past the end: nothing left, not wrapped digits
      {0, 0, 0, 1, " 00:00:01", "-00:00:00"},
  };
  for (const Case& c : cases) {
    PositionRig r;
    r.position.XaudioPlayerNotifyInputDuration(c.duration);
    r.position.XaudioPlayerNotifyInputTimecode(c.h, c.m, c.s);
    EXPECT_EQ(r.position.elapsedText(), c.elapsed);
    EXPECT_EQ(r.position.remainingText(), c.remaining);
    EXPECT_EQ(r.view.timeCode, c.elapsed);
  }
}

TEST(SongPosition, ToggleAndInputName) {
  PositionRig r;
  r.position.setTimeMode(TimeMode::Remaining);
  r.position.XaudioPlayerNotifyInputDuration(180);
  r.position.XaudioPlayerNotifyInputTimecode(0, 1, 5);
  EXPECT_EQ(r.view.timeCode, "-00:01:55");
  r.position.TimeCodeMouseUp();
  EXPECT_EQ(r.view.timeCode, " 00:01:05");
  EXPECT_EQ(r.position.timeMode(), TimeMode::Elapsed);
  r.position.TimeCodeMouseUp();
  EXPECT_EQ(r.view.timeCode, "-00:01:55");

  // A new input: the caption resets and the remaining text is seeded with
  // the previous total until the new duration arrives.
  r.position.XaudioPlayerNotifyInputName();
  EXPECT_EQ(r.view.timeCode, "-00:00:00");
  EXPECT_EQ(r.position.remainingText(), "-00:03:00");
  EXPECT_EQ(SongPosition::timeModeFromText("Sideways"), TimeMode::Elapsed);
  EXPECT_EQ(SongPosition::timeModeFromText("Remaining"), TimeMode::Remaining);
}

// The MPEG player, stopped on the way to a module, is sent back to its
// input's start and reports where it stands there after the module's start
// has set the caption: the module keeps its "00:00" and its bar, and the
// MPEG player's reports count again once it plays.
TEST(SongPosition, TheMpegPlayersLateReportsLeaveAnotherEnginesDisplay) {
  coreApp();
  PositionRig r;
  r.controller.setEngine(std::make_unique<FakeEngine>(EngineKind::ModPlayer));
  r.controller.PlayPath(r.file("a.mp3"));
  r.position.XaudioPlayerNotifyInputTimecode(0, 0, 3);
  EXPECT_EQ(r.view.timeCode, " 00:00:03");
  r.controller.PlayPath(r.file("b.mod"));
  EXPECT_EQ(r.view.timeCode, "00:00");
  r.view.seekPos = 7;
  r.position.XaudioPlayerNotifyInputPosition(0);
  r.position.XaudioPlayerNotifyInputTimecode(0, 0, 0);
  EXPECT_EQ(r.view.timeCode, "00:00");
  EXPECT_EQ(r.view.seekPos, 7);
  r.controller.PlayPath(r.file("c.mp3"));
  r.position.XaudioPlayerNotifyInputPosition(40);
  r.position.XaudioPlayerNotifyInputTimecode(0, 0, 1);
  EXPECT_EQ(r.view.timeCode, " 00:00:01");
  EXPECT_EQ(r.view.seekPos, 40);
}

TEST(SongPosition, SeekBarRelease) {
  PositionRig r;
  r.controller.PlayPath(r.file("a.mp3"));
  r.xaudio.log.clear();
  r.view.seekMax = 400;
  r.view.seekPos = 100;
  r.position.BarSeekHorzStopTracking();
  EXPECT_EQ(r.xaudio.log, QStringList({"InputSeek 100 400"}));

  r.xaudio.log.clear();
  r.controller.restoreFlags(false, false, true);
  r.view.seekPos = 400;  // released at the very end: the track is finished
  r.position.BarSeekHorzStopTracking();
  EXPECT_EQ(r.view.seekPos, 0);
  EXPECT_EQ(r.xaudio.log, QStringList({"Stop", "Stop", "OutputClose", "OutputClose"}));

  // An engine without a seek bar (VQF) takes the bar back to its start.
  auto* vqf = new FakeEngine(EngineKind::Vqf);
  r.controller.setEngine(std::unique_ptr<PlaybackEngine>(vqf));
  r.controller.PlayPath(r.file("b.vqf"));
  r.view.seekPos = 50;
  r.position.BarSeekHorzStopTracking();
  EXPECT_EQ(r.view.seekPos, 0);
  EXPECT_TRUE(vqf->log.filter("seek").isEmpty());
}

// The half-second tick runs only while the chosen engine is one whose
// position is read: an MPEG item reports its own, and an idle tick would
// wake the player for nothing all through it.
TEST(SongPosition, PositionTimerFollowsTheChosenEngine) {
  coreApp();
  PositionRig r;
  r.controller.setEngine(std::make_unique<FakeEngine>(EngineKind::Vqf));
  EXPECT_FALSE(r.position.positionTimerRunning());  // nothing chosen yet
  struct Step {
    const char* item;
    bool running;
  } steps[] = {
      {"a.mp3", false},
      {"b.vqf", true},
      {"c.xyz", true},  // no engine for it: the VQF engine stays chosen
      {"d.mp3", false},
  };
  for (const Step& s : steps) {
    r.controller.PlayPath(r.file(s.item));
    EXPECT_EQ(r.position.positionTimerRunning(), s.running) << s.item;
  }
  r.controller.PlayPath(r.file("e.vqf"));
  r.controller.stop();
  EXPECT_TRUE(r.position.positionTimerRunning());  // stopped, still read
}

// An item that breaks off before its end stops there and says why; the
// list does not move on. One that plays to its end moves it on.
TEST(SongPosition, AnItemThatBreaksOffSaysWhyAndTheListWaits) {
  coreApp();
  PositionRig r;
  auto* mod = new FakeEngine(EngineKind::ModPlayer);
  r.controller.setEngine(std::unique_ptr<PlaybackEngine>(mod));
  const QString a = r.file("a.mod"), b = r.file("b.mod");
  r.adder.AddMediaOpenDialog({a, b}, true);
  mod->log.clear();
  mod->brokeWith = "the sound could not be read on (disc read error)";
  mod->endNow = true;
  r.position.TimerSongPosTimer();
  EXPECT_EQ(r.view.trackName, "Cannot Play a.mod: the sound could not be read on (disc read error)");
  EXPECT_FALSE(r.controller.IsPlaying());
  EXPECT_TRUE(mod->log.filter("start").isEmpty()) << mod->log.join(',').toStdString();
  mod->brokeWith.clear();
  r.controller.play();
  mod->endNow = true;
  r.position.TimerSongPosTimer();
  EXPECT_EQ(mod->log.filter("start").last(), "start " + b);
}

// What the desktop's media controls read: the item's own length, never the
// last MPEG item's while the new one's is still to come, and where a
// released bar sent it.
TEST(SongPosition, TheDesktopIsToldTheItemsOwnLengthAndPlace) {
  coreApp();
  PositionRig r;
  QList<long long> seeks;
  QObject::connect(&r.position, &SongPosition::seeked, [&](long long ms) { seeks << ms; });
  r.controller.PlayPath(r.file("a.mp3"));
  r.position.XaudioPlayerNotifyInputDuration(180);
  r.position.XaudioPlayerNotifyInputTimecode(0, 1, 5);
  EXPECT_EQ(r.position.itemLengthSeconds(), 180u);
  EXPECT_EQ(r.position.itemElapsedMs(), 65000);
  r.view.seekMax = 400;
  r.view.seekPos = 100;
  r.position.BarSeekHorzStopTracking();
  EXPECT_EQ(seeks, QList<long long>({45000}));

  r.controller.PlayPath(r.file("b.mp3"));
  EXPECT_EQ(r.position.itemLengthSeconds(), 0u);
  r.position.XaudioPlayerNotifyInputDuration(3);
  EXPECT_EQ(r.position.itemLengthSeconds(), 3u);

  // Another engine: its own figures, whatever the MPEG player left.
  struct Timed : FakeEngine {
    Timed() : FakeEngine(EngineKind::MediaPlayer, 7500) {}
    int lengthSeconds() const override { return 7; }
    long long elapsedMs() const override { return 2500; }
  };
  r.controller.setEngine(std::make_unique<Timed>());
  r.controller.PlayPath(r.file("c.wav"));
  EXPECT_EQ(r.position.itemLengthSeconds(), 7u);
  EXPECT_EQ(r.position.itemElapsedMs(), 2500);
}

}  // namespace
