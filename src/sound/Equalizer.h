#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <optional>

#include "playback/PlaybackEngine.h"

class TSlider;

// The equalizer panel: ten band sliders (-40 … 40), the on/off state and
// the reset button. Every change hands the engines all ten levels, or
// nullopt when it is off (each engine applies them its own way).
// UI thread only.
class Equalizer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBands = 10;
  using Levels = BandLevels;
  using Apply = std::function<void(const std::optional<Levels>&)>;

  // apply: where the levels go (the playback controller's setEqualizer).
  Equalizer(const std::array<TSlider*, kBands>& bands, Apply apply, QObject* parent = nullptr);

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
  Apply apply_;
  bool enabled_ = true;  // the check box is ticked at creation
  bool EQTrackPressed = false;
};
