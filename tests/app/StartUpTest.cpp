// A big default playlist comes in after the window shows, before anything
// the command line or later launches bring, and a close in between keeps it.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/TFormMain.h"
#include "platform/IniFile.h"
#include "playback/PlaybackController.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"
#include "support/QtApp.h"
#include "support/Seams.h"
#include "support/TestMedia.h"

namespace {

struct BigList {
  QTemporaryDir dir;
  QString home = dir.path() + "/";
  QStringList entries;
  BigList() {
    for (int i = 0; i < 20000; ++i) entries << QString("/music/album %1/track %2.mp3").arg(i / 12).arg(i);
    PlaylistFile::write(home + "korvopl.m3u", entries, nullptr);
    IniFile ini(home + "Korvo.ini");
    ini.writeString("Properties", "CheckDefault", "1");
    ini.writeString("Properties", "m3u", home + "korvopl.m3u");
  }
};

TEST(StartUp, ABigDefaultListComesAfterTheWindowAndBeforeWhatLaunchesBring) {
  qtApp();
  BigList b;
  const QString song = QString(KORVO_TEST_MEDIA) + "/2s-44100hz-2ch.mp3";
  TFormMain w(b.home, QString(), std::make_unique<ScriptedChooser>());
  w.setFurtherArguments({});
  QSignalSpy started(&w, &TFormMain::startedUp);
  w.show();
  EXPECT_EQ(w.playlist().count(), 0) << "not yet: the window first";
  EXPECT_EQ(started.count(), 0);
  ASSERT_TRUE(testmedia::waitProcessingEvents([&] { return started.count() == 1; }, 10000));
  EXPECT_EQ(w.playlist().flTempList(), b.entries);
  w.WMHandOff(song);  // what a later launch hands over plays; the loaded list stays
  testmedia::waitProcessingEvents([] { return false; }, 200);
  EXPECT_TRUE(w.controller().IsPlaying());
  EXPECT_EQ(w.playlist().flTempList(), b.entries);
  w.close();
}

TEST(StartUp, ACloseBeforeTheBigListCameInKeepsIt) {
  qtApp();
  BigList b;
  {
    TFormMain w(b.home, QString(), std::make_unique<ScriptedChooser>());
    w.show();
    w.close();  // before the event loop ran
  }
  const PlaylistFile::ReadResult r = PlaylistFile::read(b.home + "korvopl.m3u");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.entries, b.entries);
}

}  // namespace
