// One analyser frame: the lines of a box the size the shipped skins give
// it, at full level, in each style (drawn into a picture like the window's
// backing store); and, on the X server KORVO_BENCH_DISPLAY names, a ready
// frame put on a shown window among some sixty other controls, through
// Qt's repaint of the box or straight into the window's backing store (off
// screen Qt skips most of a repaint, so that figure needs a display).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "controls/AnalyzerBox.h"
#include "controls/StraightPaint.h"

namespace {

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0, nullptr};
  const QString display = qEnvironmentVariable("KORVO_BENCH_DISPLAY");
  if (display.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display.toLocal8Bit());
  }
  static QApplication a(argc, argv);
  return a;
}

void BM_AnalyserFrame(benchmark::State& state) {
  app();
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

void BM_AnalyserOnWindow(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("KORVO_BENCH_DISPLAY")) return state.SkipWithError("needs KORVO_BENCH_DISPLAY");
  app();
  const bool straight = state.range(0) != 0;
  QWidget window;
  window.resize(275, 116);
  for (int i = 0; i < 60; ++i) {
    auto* control = new QWidget(&window);
    control->setGeometry(80 + (i % 10) * 19, 60 + (i / 10) * 9, 18, 8);
  }
  AnalyzerBox box(&window);
  box.setGeometry(12, 38, 62, 15);
  QImage face(box.size(), QImage::Format_RGB32);
  face.fill(Qt::black);
  box.setBackground(face);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return state.SkipWithError("the window was not shown");
  {
    StraightPaint screen;
    box.frame(AnalyzerBox::level(182, 182, box.height()), screen);  // the ready frame
  }
  QImage frame = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (auto _ : state) {
    if (straight) {
      StraightPaint screen;
      if (!screen.paint(&box, frame)) return state.SkipWithError("the box could not be painted straight");
    } else {
      box.repaint();
    }
  }
}
BENCHMARK(BM_AnalyserOnWindow)->ArgName("straight")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
