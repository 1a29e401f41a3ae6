#include "sound/Equalizer.h"

#include <QMouseEvent>

#include "controls/TSlider.h"

Equalizer::Equalizer(const std::array<TSlider*, kBands>& bands, XaudioCommands& xaudio, QObject* parent)
    : QObject(parent), bands_(bands), xaudio_(xaudio) {
  for (TSlider* band : bands_) {
    connect(band, &TSlider::OnChange, this, &Equalizer::ApplyEqualizer);
    connect(band, &TSlider::OnMouseDown, this, &Equalizer::EQ01MouseDown);
    connect(band, &TSlider::OnMouseMove, this, [this, band] { EQ01MouseMove(band); });
    connect(band, &TSlider::OnMouseUp, this, &Equalizer::EQ01MouseUp);
  }
}

CodecEqualizer Equalizer::record(const Levels& levels) {
  // Decoder bands 0-23 in threes, 24-31 in fours.
  CodecEqualizer r{};
  for (int band = 0; band < 32; ++band) {
    const int slider = band < 24 ? band / 3 : 8 + (band - 24) / 4;
    const int8_t level = int8_t(std::clamp(levels[size_t(slider)], -40, 40));
    r[size_t(band)] = level;
    r[size_t(band + 32)] = level;
  }
  return r;
}

Equalizer::Levels Equalizer::levels() const {
  Levels l{};
  for (int i = 0; i < kBands; ++i) l[size_t(i)] = bands_[size_t(i)]->Value();
  return l;
}

void Equalizer::ApplyEqualizer() {
  if (!enabled_) {
    xaudio_.SetCodecEqualizer(std::nullopt);
    return;
  }
  xaudio_.SetCodecEqualizer(record(levels()));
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

void Equalizer::EQ01MouseMove(TSlider* band) {
  if (EQTrackPressed) band->setValue(40);
}

void Equalizer::EQ01MouseUp() { EQTrackPressed = false; }

void Equalizer::restore(bool on, const Levels& levels) {
  setEnabled(on);
  for (int i = 0; i < kBands; ++i) bands_[size_t(i)]->setValue(levels[size_t(i)]);
}
