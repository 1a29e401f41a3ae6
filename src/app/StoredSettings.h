#pragma once

#include <QString>
#include <array>
#include <optional>

#include "playback/SongPosition.h"
#include "ui/ViewModes.h"

class IniFile;

// Everything the start-up sequence reads from Korvo.ini and the close
// sequence writes back, with the defaults and validation of each key.
struct StoredSettings {
  ViewMode PlayerMode = ViewMode::MainMenu;
  QString LastStream = QStringLiteral("C:\\mp3.mp3");
  bool OnTop = true;
  bool Rep = false;
  bool Shuf = false;
  bool StopAtEOF = false;
  bool Playlist = false;
  bool EQEnabled = false;
  FadeMode Fade = FadeMode::Dissolve;
  QString CornerPos = QStringLiteral("Top_Left");
  QString Vis = QStringLiteral("Middle");
  TimeMode TimeCode = TimeMode::Elapsed;
  QString FadeSpeed = QStringLiteral("25");
  QString OpenDir;
  QString SaveDir;
  QString m3u;
  // Absent: centred in the work area.
  std::optional<int> X, Y;
  int PlaylistX = 50, PlaylistY = 50;
  bool CheckDefault = false;
  std::array<int, 10> Equalizer{};

  // The start-up reads, in their order. Out-of-range values become their
  // defaults (and are what close writes back).
  static StoredSettings read(const IniFile& ini);
  // The close sequence's writes, in their order; stops at the first failed
  // write (the keys after it keep what they held). The playlist file's key
  // "m3u" is written apart, with the default list, before these.
  bool writeClose(IniFile& ini) const;

  // FadeSpeed as the transition rates use it: the number, or 25 when the
  // text is not one.
  int fadeRate() const;
};
