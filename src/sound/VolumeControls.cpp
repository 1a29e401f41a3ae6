#include "sound/VolumeControls.h"

#include <algorithm>

#include "controls/TSlider.h"

VolumeControls::Levels VolumeControls::levels(int volume, int balance) {
  const int v = std::clamp(volume, 0, 65535), b = std::clamp(balance, 0, 100);
  return {uint16_t(v * std::min(100 - b, 50) / 50), uint16_t(v * std::min(b, 50) / 50)};
}

VolumeControls::VolumeControls(TSlider* volHorz, TSlider* volVert, TSlider* balanceHorz, TSlider* balanceVert,
                               Mixer& mixer, QObject* parent)
    : QObject(parent),
      volHorz_(volHorz),
      volVert_(volVert),
      balHorz_(balanceHorz),
      balVert_(balanceVert),
      mixer_(mixer),
      line_(&mixer.line(MixerLine::WaveOut)) {
  const std::pair<TSlider*, TSlider*> twins[] = {
      {volHorz_, volVert_}, {volVert_, volHorz_}, {balHorz_, balVert_}, {balVert_, balHorz_}};
  for (const auto& [bar, twin] : twins)
    connect(bar, &TSlider::OnChange, this, [this, bar = bar, twin = twin] { changed(bar, twin); });
}

void VolumeControls::changed(TSlider* bar, TSlider* twin) {
  if (twin->Value() != bar->Value()) twin->setValue(bar->Value());
  const Levels l = levels(volHorz_->Value(), balHorz_->Value());
  line_->left = l.left;
  line_->right = l.right;
}

void VolumeControls::showLine() { volHorz_->setValue(std::max<int>(line_->left, line_->right)); }

void VolumeControls::selectLine(MixerLine line) {
  line_ = &mixer_.line(line);
  showLine();
}
