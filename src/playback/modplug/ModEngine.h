#pragma once

#include "playback/PlaybackEngine.h"
#include "playback/modplug/TModPlugPlayer.h"

// Tracker modules for the controller: `ModPlayer` (caption "MOD", 28 × 28,
// seeking allowed), made when the main window is made and done with it.
// Positions are the player's tenths of a second. UI thread only.
class ModEngine : public PlaybackEngine {
 public:
  ModEngine(Mixer* mixer, DeviceUse* device) : player_(mixer, device) {
    player_.Caption = QStringLiteral("MOD");
    player_.Width = player_.Height = 28;
    player_.Seek = true;
    player_.InitPlayer();
  }
  EngineKind kind() const override { return EngineKind::ModPlayer; }
  bool start(const QString& path) override {
    player_.SongName = path;
    if (!player_.LoadSong()) {
      error_ = "Cannot play " + EngineRegistry::fileNamePart(path) + ": " + player_.loadError();
      return false;
    }
    error_.clear();
    player_.PlaySong();
    return true;
  }
  void pause() override { player_.PauseSong(); }
  void resume() override { player_.PlaySong(); }
  void stop() override { player_.StopSong(); }
  void release() override { player_.UnloadSong(); }
  int seekMaximum() const override { return player_.MaxPosition(); }
  int position() const override { return player_.CurrentPosition(); }
  void seek(int value) override { player_.SetPosition(value); }
  // Its time is not shown (elapsedSeconds stays -1), but the desktop's
  // media controls ask for it.
  int lengthSeconds() const override { return seekMaximum() / 10; }
  long long elapsedMs() const override { return std::max(0, position()) * 100LL; }
  QString lastError() const override { return error_; }
  QString endError() const override { return player_.endError(); }

 private:
  TModPlugPlayer player_;
  QString error_;
};
