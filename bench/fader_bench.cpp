// One frame of each panel transition on a 275 × 116 face: the paced fades
// must never wait on their own arithmetic (a frame every 16 ms).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>
#include <numeric>

#include "ui/TFader.h"

namespace {

// The same seed gives the same picture, so runs work on equal pixels; the OR keeps the unused top
// byte at 0xFF.
QImage noise(QRgb seed) {
  QImage img(275, 116, QImage::Format_RGB32);
  QRandomGenerator rng(seed);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, 0xFF000000u | rng.generate());
  return img;
}

void BM_DissolveFrame(benchmark::State& state) {
  const QImage to = noise(2);
  QImage work = noise(1);
  // A shuffled list of every pixel index, 275 × 116 = 31900 of them, each present once.
  std::vector<int> order(size_t(work.width() * work.height()));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
  const int perFrame = TFader::pixelsPerFrame(int(order.size()), 25);
  size_t at = 0;
  for (auto _ : state) {
    // Once the order is used up it starts again, so that a timed step has pixels left to handle.
    if (at >= order.size()) at = 0;
    TFader::dissolveStep(work, to, order, at, perFrame);
    benchmark::DoNotOptimize(work.constBits());
  }
}
BENCHMARK(BM_DissolveFrame)->Unit(benchmark::kMicrosecond);

void BM_BlendFrame(benchmark::State& state) {
  const QImage from = noise(1), to = noise(2);
  QImage work = from;
  int k = 0;
  for (auto _ : state) {
    // The weight climbs from 0 to 256 over 26 frames and then starts again: k = 13 gives 3328 / 25
    // = 133, k = 25 gives 256.
    TFader::blendFrame(work, from, to, (k++ % 26) * 256 / 25);
    benchmark::DoNotOptimize(work.constBits());
  }
}
BENCHMARK(BM_BlendFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
