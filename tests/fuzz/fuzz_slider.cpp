// A skin's slider: its rectangle (any size a skin may give, none at all
// included), orientation, edge and pictures from the input, laid out and
// moved through its values; it lays out once and ends where its values
// say, whatever the sizes.
#include <QApplication>
#include <QImage>

#include "FuzzSupport.h"
#include "controls/TSlider.h"

namespace {

QImage picture(const uint8_t* d, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(d[(x + y) % 4], d[(x * 3 + y) % 4], 0));
  return img;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "korvo-fuzz";
    static char* argv[] = {arg0, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  if (size < 16) return 0;
  // Sizes up to the largest control a skin may have, small ones likelier.
  const auto side = [&](int i) { return data[i] < 200 ? int(data[i]) : int(data[i] - 200) * 74; };
  TSlider s;
  s.setOrientation(data[0] & 1 ? TSlider::soVertical : TSlider::soHorizontal);
  for (const TSlider::Slot slot : {TSlider::ImageHRuler, TSlider::ImageVRuler, TSlider::ImageHThumb, TSlider::ImageVThumb}) {
    const int w = data[1 + slot] % 40, h = data[5 + slot] % 40;
    s.setImage(slot, w > 0 && h > 0 ? picture(data + 12, w, h) : QImage());
  }
  s.setGeometry(int(int8_t(data[9])) * 64, int(int8_t(data[10])) * 64, side(11), side(12));
  s.setEdgeSize(data[13] % 24);
  s.setMaxValue(1 + data[14] * 257);
  s.setMinValue(int(int8_t(data[15])));
  for (size_t i = 16; i < size && i < 64; ++i) {
    s.setValue(int(data[i]) * 300 - 1000);
    if (s.Value() < s.MinValue() || s.Value() > s.MaxValue()) fuzz::fail("a value outside the slider's range");
    s.StepValue(TSlider::StepKind(data[i] % 5));
  }
  s.RulerPicture();
  return 0;
}
