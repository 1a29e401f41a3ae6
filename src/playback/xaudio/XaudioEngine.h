#pragma once

#include <algorithm>

#include "playback/PlaybackEngine.h"
#include "playback/xaudio/XaudioCommands.h"

// The MPEG player seen as an engine. The player keeps its own command
// interface; this is how the controller finds it through the registry like
// any other engine. UI thread only.
class XaudioEngine : public PlaybackEngine {
 public:
  static constexpr int kSeekRange = 400;

  explicit XaudioEngine(XaudioCommands& player) : p_(player) {}
  EngineKind kind() const override { return EngineKind::Mpeg; }
  bool start(const QString& path) override {
    p_.InputOpen(path);
    p_.Play();
    return true;
  }
  void pause() override { p_.Pause(); }
  void resume() override { p_.Play(); }
  // Every stop of the player's, whatever plays (the registry's
  // hearsEveryStop): each command twice, as the player always sent them.
  void stop() override {
    p_.Stop();
    p_.Stop();
    p_.OutputClose();
    p_.OutputClose();
  }
  bool restart() override {
    p_.Stop();
    p_.Play();
    return true;
  }
  int seekMaximum() const override { return kSeekRange; }
  // Positions arrive as notifications; the controller does not poll them.
  int position() const override { return 0; }
  void seek(int value) override { p_.InputSeek(unsigned(std::max(0, value)), kSeekRange); }

 private:
  XaudioCommands& p_;
};
