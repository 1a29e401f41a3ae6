// The media player's three devices rendering a whole file as fast as they
// go (the mixer pulled without pause, as a null output that does not wait
// would), each against its library's own tool on the same input: sox and
// sndfile-convert for a wave file, `fluidsynth -F` for MIDI, cd-paranoia
// for a CD image.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BenchMedia.h"
#include "audio/Mixer.h"
#include "playback/mci/TMediaPlayer.h"

namespace {

const QString kMidi = QStringLiteral(KORVO_FIXTURES "/TRANSIT1.MID");  // 1:44 of General MIDI
const QString kSoundFont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

QString benchFile(const QString& name) { return QDir::tempPath() + "/korvo-bench-" + name; }

// Five minutes of 16-bit stereo noise at 44.1 kHz, made once.
QString wave() {
  const QString path = benchFile("300s.wav");
  if (!QFileInfo::exists(path) &&
      benchmedia::timeProcess("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "300", "pinknoise",
                                      "gain", "-12"}) < 0)
    return QString();
  return path;
}

// A disc image of three one-minute tracks, made once.
QString disc() {
  const QString cue = benchFile("disc.cue"), bin = benchFile("disc.bin");
  if (QFileInfo::exists(cue)) return cue;
  if (benchmedia::timeProcess("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer", "-t", "raw",
                                      bin, "synth", "180", "pinknoise", "gain", "-12"}) < 0)
    return QString();
  QFile f(cue);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  f.write("FILE \"" + QFileInfo(bin).fileName().toUtf8() +
          "\" BINARY\n"
          "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
          "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n"
          "  TRACK 03 AUDIO\n    INDEX 01 02:00:00\n");
  return cue;
}

// Opens and plays to the end, pulling the mixer as fast as it goes.
bool renderAll(TMediaPlayer::DeviceTypes type, const QString& path) {
  Mixer mixer;
  TMediaPlayer player(&mixer, nullptr, "bench-mci");
  player.DeviceType = type;
  player.FileName = path;
  player.Drive = path;
  if (!player.Open() || !player.Play()) return false;
  benchmedia::renderUntil(mixer, [&] { return player.atEnd(); });
  return true;
}

void BM_WaveDevice(benchmark::State& state) {
  const QString file = wave();
  if (file.isEmpty()) return state.SkipWithError("sox is needed");
  for (auto _ : state)
    if (!renderAll(TMediaPlayer::DeviceTypes::dtWaveAudio, file)) return state.SkipWithError("cannot play");
}
BENCHMARK(BM_WaveDevice)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SoxDecode(benchmark::State& state) {
  const QString file = wave();
  if (file.isEmpty()) return state.SkipWithError("sox is needed");
  for (auto _ : state) state.SetIterationTime(benchmedia::timeProcess("sox", {file, "-n"}));
}
BENCHMARK(BM_SoxDecode)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_SndfileConvert(benchmark::State& state) {
  const QString file = wave();
  if (file.isEmpty()) return state.SkipWithError("sox is needed");
  const QString out = benchFile("converted.wav");
  for (auto _ : state) {
    const double t = benchmedia::timeProcess("sndfile-convert", {"-float32", file, out});
    if (t < 0) return state.SkipWithError("sndfile-convert is needed");
    state.SetIterationTime(t);
  }
  QFile::remove(out);
}
BENCHMARK(BM_SndfileConvert)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_SequencerDevice(benchmark::State& state) {
  if (!QFileInfo::exists(kMidi)) return state.SkipWithError("tests/fixtures is not here");
  qputenv("KORVO_SOUNDFONT", QFile::encodeName(kSoundFont));
  for (auto _ : state)
    if (!renderAll(TMediaPlayer::DeviceTypes::dtSequencer, kMidi)) return state.SkipWithError("cannot play");
}
BENCHMARK(BM_SequencerDevice)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// fluidsynth renders about 7 s more of this file than the sequencer plays
// (it lets the last voices ring out); the figures are per run all the same.
void BM_FluidsynthRender(benchmark::State& state) {
  if (!QFileInfo::exists(kMidi)) return state.SkipWithError("tests/fixtures is not here");
  for (auto _ : state) {
    const double t = benchmedia::timeProcess(
        "fluidsynth", {"-ni", "-q", "-r", "44100", "-T", "raw", "-F", "/dev/null", kSoundFont, kMidi});
    if (t < 0) return state.SkipWithError("fluidsynth is needed");
    state.SetIterationTime(t);
  }
}
BENCHMARK(BM_FluidsynthRender)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_CdAudioDevice(benchmark::State& state) {
  const QString cue = disc();
  if (cue.isEmpty()) return state.SkipWithError("sox is needed");
  for (auto _ : state)
    if (!renderAll(TMediaPlayer::DeviceTypes::dtCDAudio, cue)) return state.SkipWithError("cannot play");
}
BENCHMARK(BM_CdAudioDevice)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CdParanoia(benchmark::State& state) {
  const QString cue = disc();
  if (cue.isEmpty()) return state.SkipWithError("sox is needed");
  for (auto _ : state) {
    const double t = benchmedia::timeProcess("cd-paranoia", {"-q", "-d", cue, "-r", "--", "1-", "/dev/null"});
    if (t < 0) return state.SkipWithError("cd-paranoia is needed");
    state.SetIterationTime(t);
  }
}
BENCHMARK(BM_CdParanoia)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
