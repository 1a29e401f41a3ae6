#pragma once

#include <QString>
#include <cstdint>

#include "playback/modplug/ModPlug.h"

// The tracker-module player: one library player made from a parameter
// string of its properties, with load, play, stop and positions in the
// library's unit (tenths of a second, ModPlug.h). It stands for a panel
// control whose display nobody sees: it has the panel's caption and size
// but no window. UI thread only.
class TModPlugPlayer {
 public:
  TModPlugPlayer(Mixer* mixer, DeviceUse* device) : mixer_(mixer), device_(device) {}
  ~TModPlugPlayer() { DonePlayer(); }
  TModPlugPlayer(const TModPlugPlayer&) = delete;
  TModPlugPlayer& operator=(const TModPlugPlayer&) = delete;

  bool SpectrumHide = false;
  bool LoopSong = false;
  bool SpectrumStereo = false;
  QString SongName;
  bool Seek = false;
  QString BackColor = QStringLiteral("000000");
  QString VUColor = QStringLiteral("00FF00");
  QString VUColorTop = QStringLiteral("FF0000");
  QString SPColor = QStringLiteral("FF0000");
  QString SPColorTop = QStringLiteral("FFFF00");
  QString Caption;
  int Width = 169, Height = 49;
  uint32_t DllVersion() const { return ModPlug_GetVersion(); }

  // The string InitPlayer hands the library.
  QString parameters() const;

  void InitPlayer();
  void DonePlayer();
  bool LoadSong();
  // Stops and lets the loaded song go (LoadSong loads one again).
  void UnloadSong();
  // Why the last LoadSong failed.
  QString loadError() const { return ModPlug_LoadError(handle_); }
  QString endError() const { return ModPlug_EndError(handle_); }
  void PlaySong();
  void PauseSong();
  void StopSong();
  int MaxPosition() const;
  int CurrentPosition() const;
  bool SetPosition(int position);
  bool playing() const { return playing_; }

 private:
  Mixer* mixer_;
  DeviceUse* device_;
  ModPlugPlayer* handle_ = nullptr;
  bool playing_ = false;
};
