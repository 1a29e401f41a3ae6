#pragma once

#include <QObject>
#include <array>

#include "playback/xaudio/XaudioCommands.h"

class TSlider;

// The equalizer panel: ten band sliders (-40 … 40) spread over the MPEG
// decoder's 32 bands, the on/off state and the reset button. Every change
// sends the whole record. Only the MPEG engine is equalized (how a level
// becomes a gain is TXaudioPlayer::bandGainDb).
// UI thread only.
class Equalizer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBands = 10;
  using Levels = std::array<int, kBands>;

  Equalizer(const std::array<TSlider*, kBands>& bands, XaudioCommands& xaudio, QObject* parent = nullptr);

  // The decoder's record: 32 left-channel levels (three decoder bands for
  // each of the first eight sliders, four for the last two), then the
  // same for the right channel.
  static CodecEqualizer record(const Levels& levels);

  void ApplyEqualizer();
  bool enabled() const { return enabled_; }
  // The check box's tick state; a change applies the equalizer, as the
  // check box's click does.
  void setEnabled(bool on);
  void clbEQOnClick();
  void btnResetEQClick();
  // A drag begun on a band's track (beside the thumb) drives it to +40.
  void EQ01MouseDown();
  void EQ01MouseMove(TSlider* band);
  void EQ01MouseUp();
  bool trackPressed() const { return EQTrackPressed; }

  Levels levels() const;
  // Start-up: the stored state, then the stored levels, each through the
  // sliders (values outside -40 … 40 are clamped by them).
  void restore(bool on, const Levels& levels);

 signals:
  // The on/off look must be painted again.
  void enabledChanged(bool on);

 private:
  std::array<TSlider*, kBands> bands_;
  XaudioCommands& xaudio_;
  bool enabled_ = true;  // the check box is ticked at creation
  bool EQTrackPressed = false;
};
