// The VQF library decoding the fixture as fast as it goes (the mixer pulled
// without pause, as a null output that does not wait would), against
// ffmpeg decoding the same file to its null output.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchMedia.h"
#include "audio/Mixer.h"
#include "playback/vqf/VqfBinding.h"
#include "playback/vqf/VqfEngine.h"

namespace {

const QString kVqf = QStringLiteral(KORVO_FIXTURES "/vqf.vqf");  // 2:00 of 22 kHz TwinVQ

void BM_VqfLibrary(benchmark::State& state) {
  if (!QFileInfo::exists(kVqf)) return state.SkipWithError("tests/fixtures is not here");
  QTemporaryDir system;
  if (!VqfBinding::setUp(QFileInfo(QStringLiteral(KORVO_BINARY)).absolutePath(), system.path(),
                         [](const QString&) { return VqfBinding::Answer::Ignore; }) ||
      !VqfBinding::loaded())
    return state.SkipWithError("vqf.dll is not built");
  for (auto _ : state) {
    Mixer mixer;
    VqfEngine engine(&mixer, nullptr);
    if (!engine.start(kVqf)) return state.SkipWithError(qPrintable(engine.lastError()));
    benchmedia::renderUntil(mixer, [&] { return engine.takeEnd(); });
    engine.stop();
  }
  VqfBinding::release();
}
BENCHMARK(BM_VqfLibrary)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FfmpegDecode(benchmark::State& state) {
  if (!QFileInfo::exists(kVqf)) return state.SkipWithError("tests/fixtures is not here");
  for (auto _ : state) {
    const double t = benchmedia::timeProcess(
        "ffmpeg", {"-nostdin", "-loglevel", "error", "-i", kVqf, "-ar", "44100", "-ac", "2", "-f", "null", "-"});
    if (t < 0) return state.SkipWithError("ffmpeg is needed");
    state.SetIterationTime(t);
  }
}
BENCHMARK(BM_FfmpegDecode)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
