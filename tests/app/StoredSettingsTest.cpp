/*
 * Checks how StoredSettings turns an ini file into typed fields and back. Each test works on a
 * file in its own temporary directory: one reads it before anything is stored, one plants single
 * values and looks at what read makes of them, and one saves a changed object with writeClose and
 * reads it again through a second IniFile.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/StoredSettings.h"
#include "platform/IniFile.h"
#include "support/TestMedia.h"

namespace {

TEST(StoredSettings, DefaultsOfAFirstRun) {
  QTemporaryDir dir;
  const StoredSettings s = StoredSettings::read(IniFile(dir.filePath("Korvo.ini")));
  EXPECT_EQ(s.PlayerMode, ViewMode::MainMenu);
  EXPECT_EQ(s.LastStream, "C:\\mp3.mp3");
  EXPECT_TRUE(s.OnTop);
  EXPECT_FALSE(s.Rep || s.Shuf || s.StopAtEOF || s.Playlist || s.EQEnabled || s.CheckDefault);
  EXPECT_EQ(s.Fade, FadeMode::Dissolve);
  EXPECT_EQ(s.CornerPos, "Top_Left");
  EXPECT_EQ(s.Vis, "Middle");
  EXPECT_EQ(s.TimeCode, TimeMode::Elapsed);
  EXPECT_EQ(s.FadeSpeed, "25");
  EXPECT_TRUE(s.m3u.isEmpty());
  // With no stored X the field stays empty instead of becoming 0, so a caller can tell "no saved
  // place" from a window saved at 0.
  EXPECT_FALSE(s.X.has_value());
  EXPECT_EQ(s.PlaylistX, 50);
}

TEST(StoredSettings, OutOfRangeValuesBecomeDefaults) {
  struct Case {
    const char* key;
    const char* stored;
    // Turns the field under test into text, so enum and string settings share one table; the
    // lambdas capture nothing, which lets them convert to this plain function pointer.
    QString (*field)(const StoredSettings&);
    const char* expected;
  } cases[] = {
      {"PlayerMode", "Foo", [](const StoredSettings& s) { return ViewModes::nameOf(s.PlayerMode); }, "Main_Menu"},
      {"PlayerMode", "Bot_Right", [](const StoredSettings& s) { return ViewModes::nameOf(s.PlayerMode); }, "Bot_Right"},
      {"PlayerMode", "eq", [](const StoredSettings& s) { return ViewModes::nameOf(s.PlayerMode); }, "Main_Menu"},  // values match with case
      {"FadeMode", "Blend", [](const StoredSettings& s) { return ViewModes::nameOf(s.Fade); }, "Blend"},
      {"FadeMode", "Wipe", [](const StoredSettings& s) { return ViewModes::nameOf(s.Fade); }, "Dissolve"},
      {"CornerPos", "Bot_Right", [](const StoredSettings& s) { return s.CornerPos; }, "Bot_Right"},
      {"CornerPos", "Middle", [](const StoredSettings& s) { return s.CornerPos; }, "Top_Left"},
      {"Vis", "Circle", [](const StoredSettings& s) { return s.Vis; }, "Circle"},
      {"Vis", "Spiral", [](const StoredSettings& s) { return s.Vis; }, "Middle"},
      {"TimeCode", "Remaining", [](const StoredSettings& s) { return SongPosition::textOf(s.TimeCode); }, "Remaining"},
      {"TimeCode", "Later", [](const StoredSettings& s) { return SongPosition::textOf(s.TimeCode); }, "Elapsed"},
      {"FadeSpeed", "", [](const StoredSettings& s) { return s.FadeSpeed; }, "25"},
      {"FadeSpeed", "abc", [](const StoredSettings& s) { return s.FadeSpeed; }, "25"},
      {"FadeSpeed", "7", [](const StoredSettings& s) { return s.FadeSpeed; }, "7"},
      {"FadeSpeed", "12345", [](const StoredSettings& s) { return s.FadeSpeed; }, "123"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each row keeps a key written by an earlier row from reaching this one.
    QTemporaryDir dir;
    IniFile ini(dir.filePath("Korvo.ini"));
    ini.writeString("Properties", c.key, c.stored);
    // FadeSpeed shows two treatments: "abc" is replaced by the default "25", while "12345" keeps
    // its first three digits, "123".
    EXPECT_EQ(c.field(StoredSettings::read(ini)).toStdString(), c.expected) << c.key << "=" << c.stored;
  }
  QTemporaryDir dir;
  IniFile ini(dir.filePath("Korvo.ini"));
  ini.writeString("Properties", "FadeSpeed", "abc");
  EXPECT_EQ(StoredSettings::read(ini).fadeRate(), 25);
  // Equalizer keys count from 01 but the array from 0, so "03" lands in Equalizer[2]. There 99 is
  // limited to 40, while -12 is in range and kept.
  ini.writeString("Equalizer", "03", "99");
  ini.writeString("Equalizer", "04", "-12");
  const StoredSettings s = StoredSettings::read(ini);
  EXPECT_EQ(s.Equalizer[2], 40);
  EXPECT_EQ(s.Equalizer[3], -12);
}

TEST(StoredSettings, CloseWritesEveryKeyAndReadsBackTheSame) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("Korvo.ini"));
  StoredSettings s;
  s.PlayerMode = ViewMode::TopRight;
  s.X = 10;
  s.Y = -20;
  s.Shuf = true;
  s.Fade = FadeMode::Blend;
  // The last band, stored under key "10".
  s.Equalizer[9] = -40;
  s.OpenDir = "/home/u/Music";
  ASSERT_TRUE(s.writeClose(ini));
  const QStringList keys = {"X", "Y", "Playlist", "OnTop", "Rep", "Shuf", "StopAtEOF", "Vis", "PlayerMode",
                            "EQEnabled", "TimeCode", "FadeSpeed", "FadeMode", "OpenDir", "SaveDir", "CheckDefault"};
  IniFile back(dir.filePath("Korvo.ini"));
  // Asks for the key itself, because read would fill in a default and hide one that was not
  // written; Rep, for instance, is left untouched above.
  for (const QString& k : keys) EXPECT_TRUE(back.valueExists("Properties", k)) << k.toStdString();
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(back.valueExists("Equalizer", QString::asprintf("%02d", i)));
  EXPECT_TRUE(back.valueExists("Playlist", "X"));
  const StoredSettings r = StoredSettings::read(back);
  EXPECT_EQ(r.PlayerMode, ViewMode::TopRight);
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, -20);
  EXPECT_TRUE(r.Shuf);
  EXPECT_EQ(r.Fade, FadeMode::Blend);
  EXPECT_EQ(r.Equalizer[9], -40);
  EXPECT_EQ(r.OpenDir, "/home/u/Music");
  EXPECT_FALSE(back.valueExists("Properties", "Skin"));
  EXPECT_FALSE(back.valueExists("Properties", "CornerPos"));  // never written by the program
}

}  // namespace
