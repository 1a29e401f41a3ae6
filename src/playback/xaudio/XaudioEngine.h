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
  // Every change sends the whole record.
  void setEqualizer(const std::optional<BandLevels>& levels) override {
    p_.SetCodecEqualizer(levels ? std::optional<CodecEqualizer>(record(*levels)) : std::nullopt);
  }

  // The decoder's record: 32 left-channel levels (three decoder bands for
  // each of the first eight bands, four for the last two), then the same
  // for the right channel. (How a level becomes a gain is
  // TXaudioPlayer::bandGainDb.)
  static CodecEqualizer record(const BandLevels& levels) {
    // Decoder bands 0-23 in threes, 24-31 in fours.
    CodecEqualizer r{};
    for (int band = 0; band < 32; ++band) {
      const int slider = band < 24 ? band / 3 : 8 + (band - 24) / 4;
      const auto level = int8_t(std::clamp(levels[size_t(slider)], -kBandLevelMax, kBandLevelMax));
      r[size_t(band)] = level;
      r[size_t(band + 32)] = level;
    }
    return r;
  }

 private:
  XaudioCommands& p_;
};
