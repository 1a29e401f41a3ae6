/*
 * Turns the ini file into a StoredSettings value and writes such a value back at close. read()
 * gives a missing key its default and replaces unknown names, unreadable fade speeds and excessive
 * equalizer levels. writeClose() stores most of the same keys, but LastStream, CornerPos and m3u
 * are read here and not written by it.
 */
#include "app/StoredSettings.h"

#include <QStringList>

#include "platform/IniFile.h"
#include "playback/PlaybackEngine.h"

namespace {
const QString P = QStringLiteral("Properties");

// The first entry serves both as the default for a missing key and as the replacement for an
// unknown value, so the list must not be empty. The match is case-sensitive: "circle" for Vis
// gives "Middle".
QString oneOf(const IniFile& ini, const QString& key, const QStringList& allowed) {
  const QString v = ini.readString(P, key, allowed.first());
  return allowed.contains(v) ? v : allowed.first();
}
}  // namespace

StoredSettings StoredSettings::read(const IniFile& ini) {
  StoredSettings s;
  s.PlayerMode = ViewModes::fromName(ini.readString(P, "PlayerMode", "Main_Menu")).value_or(ViewMode::MainMenu);
  s.LastStream = ini.readString(P, "LastStream", s.LastStream);
  s.OnTop = ini.readBool(P, "OnTop", true);
  s.Rep = ini.readBool(P, "Rep", false);
  s.Shuf = ini.readBool(P, "Shuf", false);
  s.StopAtEOF = ini.readBool(P, "StopAtEOF", false);
  s.Playlist = ini.readBool(P, "Playlist", false);
  s.EQEnabled = ini.readBool(P, "EQEnabled", false);
  s.Fade = ViewModes::fadeFromName(ini.readString(P, "FadeMode", "Dissolve")).value_or(FadeMode::Dissolve);
  s.CornerPos = oneOf(ini, "CornerPos", {"Top_Left", "Top_Right", "Bot_Left", "Bot_Right"});
  s.Vis = oneOf(ini, "Vis", {"Middle", "Bottom", "Circle", "None"});
  s.TimeCode = SongPosition::timeModeFromText(ini.readString(P, "TimeCode", "Elapsed"));
  // The edit box holds at most three characters; a blank or non-numeric
  // value starts as "25".
  s.FadeSpeed = ini.readString(P, "FadeSpeed", "25").left(3);
  // The trimmed text is tested but not stored: " 7" passes and keeps its space, while "1000" has
  // already been cut to "100".
  bool ok = false;
  s.FadeSpeed.trimmed().toInt(&ok);
  if (!ok) s.FadeSpeed = QStringLiteral("25");
  s.OpenDir = ini.readString(P, "OpenDir", QString());
  s.SaveDir = ini.readString(P, "SaveDir", QString());
  s.m3u = ini.readString(P, "m3u", QString());
  // Marks a missing key with a number no real window position has, since 0 and negative
  // coordinates are valid ones.
  constexpr int kAbsent = std::numeric_limits<int>::min();
  const int x = ini.readInteger(P, "X", kAbsent), y = ini.readInteger(P, "Y", kAbsent);
  if (x != kAbsent) s.X = x;
  if (y != kAbsent) s.Y = y;
  s.PlaylistX = ini.readInteger("Playlist", "X", 50);
  s.PlaylistY = ini.readInteger("Playlist", "Y", 50);
  s.CheckDefault = ini.readBool(P, "CheckDefault", false);
  // The bands lie under the keys "01" to "10", so band i has the key i + 1; a missing one reads as
  // 0.
  for (int i = 0; i < 10; ++i)
    s.Equalizer[size_t(i)] = std::clamp(ini.readInteger("Equalizer", QString::asprintf("%02d", i + 1), 0), -kBandLevelMax, kBandLevelMax);
  return s;
}

int StoredSettings::fadeRate() const {
  bool ok = false;
  const int v = FadeSpeed.trimmed().toInt(&ok);
  return ok ? v : 25;
}

bool StoredSettings::writeClose(IniFile& ini) const {
  bool ok = ini.writeInteger("Playlist", "X", PlaylistX) && ini.writeInteger("Playlist", "Y", PlaylistY) &&
            ini.writeInteger(P, "X", X.value_or(0)) && ini.writeInteger(P, "Y", Y.value_or(0)) &&
            ini.writeBool(P, "Playlist", Playlist) && ini.writeBool(P, "OnTop", OnTop) && ini.writeBool(P, "Rep", Rep) &&
            ini.writeBool(P, "Shuf", Shuf) && ini.writeBool(P, "StopAtEOF", StopAtEOF) &&
            ini.writeString(P, "Vis", Vis) && ini.writeString(P, "PlayerMode", ViewModes::nameOf(PlayerMode)) &&
            ini.writeBool(P, "EQEnabled", EQEnabled) && ini.writeString(P, "TimeCode", SongPosition::textOf(TimeCode)) &&
            ini.writeString(P, "FadeSpeed", FadeSpeed) && ini.writeString(P, "FadeMode", ViewModes::nameOf(Fade)) &&
            ini.writeString(P, "OpenDir", OpenDir) && ini.writeString(P, "SaveDir", SaveDir) &&
            ini.writeBool(P, "CheckDefault", CheckDefault);
  // Testing ok here carries the stop at the first failed write over from the chain above into the
  // bands.
  for (int i = 0; ok && i < 10; ++i)
    ok = ini.writeInteger("Equalizer", QString::asprintf("%02d", i + 1), Equalizer[size_t(i)]);
  return ok;
}
