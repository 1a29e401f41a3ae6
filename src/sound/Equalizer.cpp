/*
 * Turns slider, mouse and on/off events into calls of apply_ with the complete set of levels. The
 * sliders themselves store the levels, so they must outlive this object's use of them.
 */
#include "sound/Equalizer.h"

#include <QMouseEvent>

#include "controls/TSlider.h"

Equalizer::Equalizer(const std::array<TSlider*, kBands>& bands, Apply apply, QObject* parent)
    : QObject(parent), bands_(bands), apply_(std::move(apply)) {
  for (TSlider* band : bands_) {
    connect(band, &TSlider::OnChange, this, &Equalizer::ApplyEqualizer);
    connect(band, &TSlider::OnMouseDown, this, &Equalizer::EQ01MouseDown);
    connect(band, &TSlider::OnMouseMove, this, [this, band] { EQ01MouseMove(band); });
    connect(band, &TSlider::OnMouseUp, this, &Equalizer::EQ01MouseUp);
  }
}

Equalizer::Levels Equalizer::levels() const {
  Levels l{};
  for (int i = 0; i < kBands; ++i) l[size_t(i)] = bands_[size_t(i)]->Value();
  return l;
}

void Equalizer::ApplyEqualizer() {
  apply_(enabled_ ? std::optional<Levels>(levels()) : std::nullopt);
}

void Equalizer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  ApplyEqualizer();
  emit enabledChanged(on);
}

void Equalizer::clbEQOnClick() { setEnabled(!enabled_); }

void Equalizer::btnResetEQClick() {
  // One band after the other: each that changes applies the equalizer.
  for (TSlider* band : bands_) band->setValue(0);
}

void Equalizer::EQ01MouseDown() { EQTrackPressed = true; }

// The pointer's position plays no part: a move while the flag is set jumps straight to the
// maximum.
void Equalizer::EQ01MouseMove(TSlider* band) {
  if (EQTrackPressed) band->setValue(kBandLevelMax);
}

void Equalizer::EQ01MouseUp() { EQTrackPressed = false; }

void Equalizer::restore(bool on, const Levels& levels) {
  // The state goes first: when it is off, the slider changes below pass nullopt, so the stored
  // levels show on the sliders without reaching apply_.
  setEnabled(on);
  for (int i = 0; i < kBands; ++i) bands_[size_t(i)]->setValue(levels[size_t(i)]);
}
