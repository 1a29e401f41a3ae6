// Building a window shape from a picture: a full-HD picture of random
// fuchsia noise (about half a million runs) and a typical skin face.
#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include "skin/BitmapToRegion.h"

namespace {

constexpr QRgb kFuchsia = 0xFFFF00FF;

void BM_RegionNoise1920x1080(benchmark::State& state) {
  QImage img(1920, 1080, QImage::Format_RGB32);
  QRandomGenerator rng(42);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) row[x] = rng.bounded(4) == 0 ? kFuchsia : 0xFF303030;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BitmapToRegion(img, kFuchsia, 0));
}
BENCHMARK(BM_RegionNoise1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegionSkinFace275x116(benchmark::State& state) {
  // A face with rounded corners and two cut-outs, as skins have.
  QImage img(275, 116, QImage::Format_RGB32);
  img.fill(0xFF202428);
  for (int y = 0; y < 116; ++y)
    for (int x = 0; x < 275; ++x) {
      const int cx = x < 8 ? 8 - x : (x > 266 ? x - 266 : 0), cy = y < 8 ? 8 - y : (y > 107 ? y - 107 : 0);
      if (cx * cx + cy * cy > 64) img.setPixel(x, y, kFuchsia);
      if (y > 90 && x > 100 && x < 175) img.setPixel(x, y, kFuchsia);
    }
  for (auto _ : state) benchmark::DoNotOptimize(BitmapToRegion(img, kFuchsia, 0));
}
BENCHMARK(BM_RegionSkinFace275x116)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
