// A long session in one process: the player plays a 10-minute MP3 while the
// panels are switched and the skins changed 500 times between them; the
// resident memory at the start and at the end (the goal: flat within 1 MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchMedia.h"
#include "app/TFormMain.h"
#include "audio/AudioSystem.h"
#include "controls/TClearButton.h"
#include "playback/PlaybackController.h"
#include "skin/SkinApplier.h"
#include "skin/SkinnedWindows.h"
#include "skin/TFormSkins.h"

namespace {

// Reads the kernel's own figure for this process, given in kB: a line "VmRSS:  51200 kB" loses its
// six-character key, is cut at the space and gives 51200 / 1024 = 50. The result is -1 when the
// file or the line cannot be read.
double rssMiB() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// Runs the event loop for at least ms, and longer while a skin is still being applied, so timers
// and repaints go on as in use. The wait for the skin has no time limit.
void settle(TFormMain& w, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms || w.skin().applying()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// home must end with a slash, because the paths are simply joined. Each skin folder is made before
// its files, since QFile::copy creates no folders; folders inside a skin are not copied.
void copySkins(const QString& home) {
  const QString from = QFileInfo(KORVO_BINARY).absolutePath() + "/KorvoSkins";
  for (const QString& skin : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QDir().mkpath(home + "KorvoSkins/" + skin);
    for (const QString& f : QDir(from + "/" + skin).entryList(QDir::Files))
      QFile::copy(from + "/" + skin + "/" + f, home + "KorvoSkins/" + skin + "/" + f);
  }
}

void BM_SoakPanelsAndSkinsWhilePlaying(benchmark::State& state) {
  const QString file = benchmedia::mp3(600);
  if (file.isEmpty()) return state.SkipWithError("sox and lame are needed");
  QTemporaryDir dir;
  const QString home = dir.path() + "/";
  copySkins(home);
  const QStringList skins = TFormSkins::listSkins(home);
  if (skins.size() < 2) return state.SkipWithError("the shipped skins are not built");
  double start = 0, end = 0, peak = 0;
  constexpr int kSwitches = 500;
  for (auto _ : state) {
    TFormMain w(home, file);
    w.show();
    settle(w, 3000);
    if (!w.controller().IsPlaying()) return state.SkipWithError("the MP3 does not play");
    // The first round of every panel and skin loads what stays loaded.
    TClearButton* panels[] = {w.controls().btnEQ, w.controls().btnID3, w.controls().btnPrefs, w.controls().btnMain};
    for (TClearButton* b : panels) {
      emit b->OnClick(b);
      settle(w, 50);
    }
    for (const QString& s : skins) {
      emit w.skinsDialog().skinChosen(s);
      settle(w, 50);
    }
    start = rssMiB();
    for (int i = 0; i < kSwitches; ++i) {
      // Every fifth step changes the skin, the other four click a panel button: 100 skin changes
      // and 400 clicks in 500 steps. With three skins, steps 4, 9, 14 and 19 choose skins 0, 1, 2
      // and 0.
      if (i % 5 == 4) {
        emit w.skinsDialog().skinChosen(skins[(i / 5) % skins.size()]);
      } else {
        TClearButton* b = panels[i % 4];
        emit b->OnClick(b);
      }
      settle(w, 20);
      // Sampled once after each switch, so a rise that comes and goes within one settle is not
      // seen.
      peak = std::max(peak, rssMiB());
    }
    settle(w, 500);
    end = rssMiB();
    w.close();
  }
  state.counters["rss_start_mib"] = start;
  state.counters["rss_end_mib"] = end;
  state.counters["rss_growth_mib"] = end - start;
  state.counters["rss_peak_mib"] = peak;
}
// One iteration only: the counters hold the figures of the last pass.
BENCHMARK(BM_SoakPanelsAndSkinsWhilePlaying)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
  // it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("KORVO_AUDIO", "null");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  AudioSystem::shutdown();
  return 0;
}
