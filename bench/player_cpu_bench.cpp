// The CPU the whole player uses while it plays an MP3 in real time: the
// korvo binary, headless, with the null output (paced like a sound card),
// measured from /proc over a stretch of playback. KORVO_BENCH_AUDIO=sdl
// plays through SDL into the sound server instead (PulseAudio with a null
// sink on a machine without sound), and KORVO_BENCH_DISPLAY=:N draws on
// that X server instead of off screen.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <vector>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "BenchMedia.h"

namespace {

// Time on a CPU of every thread of the process, from the scheduler's own
// nanosecond count (utime and stime in /proc/pid/stat are sampled at the
// clock tick: a player that runs for a few hundred microseconds at a time is
// seen there only by chance).
double cpuSeconds(qint64 pid) {
  QDir tasks(QString("/proc/%1/task").arg(pid));
  double ns = 0;
  for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(tasks.filePath(t + "/schedstat"));
    if (f.open(QIODevice::ReadOnly)) ns += f.readAll().split(' ').value(0).toDouble();
  }
  return ns / 1e9;
}

// The whole player playing file in real time to the null output: the share
// of one core it takes over three 30 s windows (this machine's readings
// vary by a few tenths between windows): the whole span and the median
// window.
void playerCpu(benchmark::State& state, const QString& file) {
  constexpr int kWindowSeconds = 30, kWindows = 3;
  double percent = 0, median = 0;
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
    p.start(KORVO_BINARY, {file});
    p.waitForStarted();
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up is not playback
    std::vector<double> marks = {cpuSeconds(p.processId())}, windows;
    for (int w = 0; w < kWindows; ++w) {
      std::this_thread::sleep_for(std::chrono::seconds(kWindowSeconds));
      marks.push_back(cpuSeconds(p.processId()));
      windows.push_back(100.0 * (marks.back() - marks[marks.size() - 2]) / kWindowSeconds);
    }
    ::kill(pid_t(p.processId()), SIGTERM);
    p.waitForFinished(10000);
    percent = 100.0 * (marks.back() - marks.front()) / (kWindowSeconds * kWindows);
    std::sort(windows.begin(), windows.end());
    median = windows[windows.size() / 2];
    state.SetIterationTime(kWindowSeconds * kWindows);
  }
  state.counters["cpu_percent_of_one_core"] = percent;
  state.counters["median_window_percent"] = median;
}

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
  if (!QFileInfo::exists(file)) return state.SkipWithError("../shared/fixtures is not here");
  playerCpu(state, file);
}
BENCHMARK(BM_PlayerCpuWhilePlayingAModule)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
