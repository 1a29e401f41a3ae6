// Analysis of MPEG files: a 200 MB file whose first frame is at its very
// end (the frame search crosses it all) and an ordinary 5 MB MP3.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BenchMedia.h"
#include "mediainfo/TMPEGAudio.h"

namespace {

QString farFrameFile() {
  const QString path = QDir::tempPath() + "/korvo-bench-far-frame.mp3";
  if (QFileInfo(path).size() > 200'000'000) return path;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  // Noise without sync bytes, then three frames of 128 kbit/s at 44.1 kHz.
  QByteArray block(1 << 20, '\0');
  for (int i = 0; i < block.size(); ++i) block[i] = char((i * 2654435761u >> 13) & 0x7F);
  for (int i = 0; i < 200; ++i) f.write(block);
  QByteArray frame(417, '\x55');
  frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = 0;
  f.write(frame + frame + frame);
  return path;
}

void BM_AnalyzeFrameAtEndOf200MB(benchmark::State& state) {
  const QString file = farFrameFile();
  if (file.isEmpty()) return state.SkipWithError("cannot write the file");
  TMPEGAudio m;
  for (auto _ : state) {
    m.SetFileName(file);
    if (!m.IsValid()) return state.SkipWithError("not accepted");
  }
}
BENCHMARK(BM_AnalyzeFrameAtEndOf200MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnalyzeOrdinary5MB(benchmark::State& state) {
  const QString file = benchmedia::mp3(210);  // 192 kbit/s: about 5 MB
  if (file.isEmpty()) return state.SkipWithError("sox and lame are needed");
  TMPEGAudio m;
  for (auto _ : state) {
    m.SetFileName(file);
    if (!m.IsValid()) return state.SkipWithError("not accepted");
  }
  state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_AnalyzeOrdinary5MB)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
