// The CPU the whole player uses while it plays an MP3 in real time: the
// korvo binary, headless, with the null output (paced like a sound card),
// measured from /proc over a stretch of playback, in all and thread by
// thread (a counter for each thread name: its share of one core and its
// timeslices a second, which are mostly wake-ups). KORVO_BENCH_AUDIO=sdl
// plays through SDL into the sound server instead (PulseAudio with a null
// sink on a machine without sound), and KORVO_BENCH_DISPLAY=:N draws on
// that X server instead of off screen.
//
// The Floor benchmarks measure cpu_floor the same way: the least each part
// of playing costs on this machine by itself (a wake-up every 54 ms, Qt's
// event loop, a box repainted by Qt or put straight on screen as the
// player puts its boxes, SDL's output at two device buffers).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <vector>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "BenchMedia.h"
#include "audio/SdlOutput.h"

namespace {

// Time on a CPU of each thread of the process, summed by thread name, from
// the scheduler's own nanosecond count (utime and stime in /proc/pid/stat
// are sampled at the clock tick: a player that runs for a few hundred
// microseconds at a time is seen there only by chance), and the number of
// timeslices each has run.
struct ThreadUse {
  double seconds = 0, slices = 0;
};
using Use = std::map<QString, ThreadUse>;

Use cpuUse(qint64 pid) {
  QDir tasks(QString("/proc/%1/task").arg(pid));
  Use use;
  for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(tasks.filePath(t + "/schedstat")), comm(tasks.filePath(t + "/comm"));
    if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> f = stat.readAll().split(' ');
    ThreadUse& u = use[QString::fromUtf8(comm.readAll().trimmed())];
    u.seconds += f.value(0).toDouble() / 1e9;
    u.slices += f.value(2).toDouble();
  }
  return use;
}

double total(const Use& use) {
  double s = 0;
  for (const auto& [name, u] : use) s += u.seconds;
  return s;
}

// program (with args) running in real time for windows of windowSeconds
// after a settling time: the share of one core it takes over the whole span,
// the median window (this machine's readings vary by a few tenths between
// windows), and each thread name's share and timeslices a second.
void processCpu(benchmark::State& state, const QString& program, const QStringList& args, int windowSeconds,
                int windows) {
  double percent = 0, median = 0;
  Use first, last;
  for (auto _ : state) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVO_HOME", home.path());
    env.insert("KORVO_SYSTEM_DIR", home.filePath("system"));
    env.insert("KORVO_AUDIO", qEnvironmentVariable("KORVO_BENCH_AUDIO", "null"));
    const QString display = qEnvironmentVariable("KORVO_BENCH_DISPLAY");
    if (display.isEmpty()) {
      env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      env.insert("QT_QPA_PLATFORM", "xcb");
      env.insert("DISPLAY", display);
    }
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted()) return state.SkipWithError("the program did not start");
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up is not playback
    first = cpuUse(p.processId());
    std::vector<double> marks = {total(first)}, shares;
    for (int w = 0; w < windows; ++w) {
      std::this_thread::sleep_for(std::chrono::seconds(windowSeconds));
      last = cpuUse(p.processId());
      marks.push_back(total(last));
      shares.push_back(100.0 * (marks.back() - marks[marks.size() - 2]) / windowSeconds);
    }
    const bool ran = p.state() == QProcess::Running;
    ::kill(pid_t(p.processId()), SIGTERM);
    p.waitForFinished(10000);
    if (!ran) {
      const std::string why = "the program stopped before the end: " + p.readAllStandardError().trimmed().toStdString();
      return state.SkipWithError(why.c_str());
    }
    const double span = double(windowSeconds) * windows;
    percent = 100.0 * (marks.back() - marks.front()) / span;
    std::sort(shares.begin(), shares.end());
    median = shares[shares.size() / 2];
    state.SetIterationTime(span);
    for (const auto& [name, u] : last) {
      const ThreadUse before = first.count(name) ? first.at(name) : ThreadUse{};
      const double share = 100.0 * (u.seconds - before.seconds) / span;
      if (share < 0.005) continue;
      state.counters[(name + " %").toStdString()] = share;
      state.counters[(name + " slices/s").toStdString()] = (u.slices - before.slices) / span;
    }
  }
  state.counters["cpu_percent_of_one_core"] = percent;
  state.counters["median_window_percent"] = median;
}

// The whole player playing file in real time: three 30 s windows.
void playerCpu(benchmark::State& state, const QString& file) { processCpu(state, KORVO_BINARY, {file}, 30, 3); }

// The analyser draws "Middle" (the default style) and the name, far wider
// than its box, scrolls.
void BM_PlayerCpuWhilePlaying(benchmark::State& state) {
  const QString file = benchmedia::mp3(120);
  if (file.isEmpty()) return state.SkipWithError("sox and lame are needed");
  QTemporaryDir dir;
  const QString longName = dir.filePath("A Song Whose Name Is Far Too Long For The Track Name Box - Live.mp3");
  QFile::link(file, longName);
  playerCpu(state, longName);
}
BENCHMARK(BM_PlayerCpuWhilePlaying)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_PlayerCpuWhilePlayingAModule(benchmark::State& state) {
  const QString file = QStringLiteral(KORVO_FIXTURES "/xm.xm");
  if (!QFileInfo::exists(file)) return state.SkipWithError("tests/fixtures is not here");
  playerCpu(state, file);
}
BENCHMARK(BM_PlayerCpuWhilePlayingAModule)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Floor(benchmark::State& state, const QStringList& args) {
  if (args.first() == "sdl" && qEnvironmentVariable("KORVO_BENCH_AUDIO") != "sdl")
    return state.SkipWithError("KORVO_BENCH_AUDIO=sdl: SDL's output needs the sound server");
  processCpu(state, KORVO_CPU_FLOOR, args, 30, 1);
}
BENCHMARK_CAPTURE(BM_Floor, sleep_54ms, QStringList{"sleep"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Floor, qt_timer_54ms, QStringList{"timer"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Floor, qt_repaint_54ms, QStringList{"paint"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Floor, straight_paint_54ms, QStringList{"straight"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// The player's device buffer, and twice it.
BENCHMARK_CAPTURE(BM_Floor, sdl_player_buffer, QStringList{"sdl", QString::number(SdlOutput::kBufferFrames)})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Floor, sdl_twice_the_buffer, QStringList{"sdl", QString::number(2 * SdlOutput::kBufferFrames)})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
