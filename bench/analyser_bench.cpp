// One analyser frame: the lines of a box the size the shipped skins give
// it, at full level, in each style (drawn into a picture like the window's
// backing store).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "controls/AnalyzerBox.h"

namespace {

void BM_AnalyserFrame(benchmark::State& state) {
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  AnalyzerBox box;
  box.resize(62, 15);
  box.setStyle(AnalyzerBox::Style(state.range(0)));
  QImage canvas(box.size(), QImage::Format_RGB32);
  const int level = AnalyzerBox::level(182, 182, box.height());
  for (auto _ : state) box.paintFrame(canvas, level);
}
BENCHMARK(BM_AnalyserFrame)
    ->ArgName("style")
    ->Arg(int(AnalyzerBox::Style::Circle))
    ->Arg(int(AnalyzerBox::Style::Middle))
    ->Arg(int(AnalyzerBox::Style::Bottom))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
