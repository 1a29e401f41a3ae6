// The module engine rendering a whole module as fast as it goes (the mixer
// pulled without pause, as a null output that does not wait would), against
// openmpt123 rendering the same module to a file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "BenchMedia.h"
#include "audio/Mixer.h"
#include "playback/modplug/ModPlug.h"

namespace {

const QString kModule = QStringLiteral(KORVO_FIXTURES "/xm.xm");  // 4:20 of FastTracker 2

void BM_ModPlugRenderAll(benchmark::State& state) {
  if (!QFileInfo::exists(kModule)) return state.SkipWithError("tests/fixtures is not here");
  for (auto _ : state) {
    Mixer mixer;
    ModPlugPlayer* p = ModPlug_CreateEx("loop|false", &mixer, nullptr);
    ModPlug_Load(p, QFile::encodeName(kModule).constData());
    if (!ModPlug_IsReady(p)) return state.SkipWithError("cannot load");
    const uint32_t max = ModPlug_GetMaxPosition(p);
    ModPlug_Play(p);
    benchmedia::renderUntil(mixer, [&] { return ModPlug_GetCurrentPosition(p) >= max; });
    ModPlug_Destroy(p);
  }
}
BENCHMARK(BM_ModPlugRenderAll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Openmpt123Render(benchmark::State& state) {
  if (!QFileInfo::exists(kModule)) return state.SkipWithError("tests/fixtures is not here");
  QTemporaryDir dir;
  const QString copy = dir.filePath("xm.xm");
  QFile::copy(kModule, copy);
  for (auto _ : state) {
    const double t = benchmedia::timeProcess(
        "openmpt123", {"--quiet", "--render", "--force", "--samplerate", "44100", "--channels", "2", copy});
    if (t < 0) return state.SkipWithError("openmpt123 is needed");
    state.SetIterationTime(t);
  }
}
BENCHMARK(BM_Openmpt123Render)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
