#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

#include "playback/EngineRegistry.h"

// The equalizer's ten bands, low to high, each -kBandLevelMax …
// kBandLevelMax (±12 dB).
using BandLevels = std::array<int, 10>;
constexpr int kBandLevelMax = 40;

class DeviceUse;
class Mixer;
class XaudioCommands;

// What an engine is made from (the registry's create functions). mixer
// and device are null in tests that drive the controller alone: then only
// the MPEG engine is made.
struct EngineContext {
  XaudioCommands& xaudio;
  Mixer* mixer = nullptr;
  DeviceUse* device = nullptr;
};

// One engine behind the controller; the registry says which items it takes
// and how the controller treats it.
// Note on threads: every method is called on the UI thread and returns
// promptly; an engine decodes on a thread of its own into its mixer source.
// Positions and lengths are in the engine's seek-bar unit (the registry's
// seekUnit; the controller does not convert them).
class PlaybackEngine {
 public:
  virtual ~PlaybackEngine() = default;
  virtual EngineKind kind() const = 0;
  // Starts path from its beginning. False when it cannot (the engine has
  // already told the user why).
  virtual bool start(const QString& path) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void stop() = 0;
  // The item that has just ended plays again from its start, without being
  // opened anew; false when the engine cannot (the controller then starts
  // the item over).
  virtual bool restart() { return false; }
  // Another engine plays now (this one was stopped first): what only
  // playing needs (an open device with its SoundFont, a loaded module) is
  // given back; start() makes it again. A synth holds its SoundFont's
  // samples, many megabytes the next item would otherwise carry.
  virtual void release() {}
  // The equalizer's bands (nullopt: off), for what the engine plays from
  // now on; an engine without an equalizer of its own lets it be.
  virtual void setEqualizer(const std::optional<BandLevels>& /*levels*/) {}
  virtual int seekMaximum() const = 0;
  virtual int position() const = 0;
  virtual void seek(int value) = 0;
  // Why the last start failed ("" when it did not).
  virtual QString lastError() const { return QString(); }
  // Why the item that has just ended stopped before its end (a read that
  // broke off); "" when it played to its end.
  virtual QString endError() const { return QString(); }
  // For the position timer: true once when the item has played to its end
  // (the end is taken: a later call is false until the item plays again).
  virtual bool takeEnd() { return seekMaximum() > 0 && position() == seekMaximum(); }
  // The time display's seconds; -1 when the timer leaves the display alone.
  virtual int elapsedSeconds() const { return -1; }
  virtual int lengthSeconds() const { return 0; }
  // Where the item stands, for the desktop's media controls, which want
  // more than the display's seconds; 0 before anything has played.
  virtual long long elapsedMs() const { return std::max(0, elapsedSeconds()) * 1000LL; }
};
