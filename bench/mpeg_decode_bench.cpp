// The MPEG engine's decoding, as fast as it goes into a null sink, against
// mpg123's own command-line decoder (-t: decode, write nothing) on the
// same file.
#include <benchmark/benchmark.h>

#include "BenchMedia.h"
#include "playback/xaudio/MpegStream.h"

namespace {

constexpr double kSeconds = 120;

void BM_MpegStreamDecodeAll(benchmark::State& state) {
  const QString file = benchmedia::mp3(kSeconds);
  if (file.isEmpty()) return state.SkipWithError("sox and lame are needed");
  std::vector<float> out;
  for (auto _ : state) {
    MpegStream s;
    if (!s.open(file)) return state.SkipWithError("cannot open");
    size_t frames = 0;
    while (s.decode(out) == MpegStream::Decoded::Audio) frames += out.size() / 2;
    benchmark::DoNotOptimize(frames);
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MpegStreamDecodeAll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Mpg123CommandLine(benchmark::State& state) {
  const QString file = benchmedia::mp3(kSeconds);
  if (file.isEmpty()) return state.SkipWithError("sox and lame are needed");
  for (auto _ : state) {
    const double t = benchmedia::timeProcess("mpg123", {"-q", "-t", file});
    if (t < 0) return state.SkipWithError("mpg123 is needed");
    state.SetIterationTime(t);
  }
}
BENCHMARK(BM_Mpg123CommandLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
