// What one piece of hostile input costs the player, in a process of its
// own: the peak memory (ru_maxrss) and the longest time the window's event
// loop stood still while the input was opened. The same source builds
// against any tree of the project, so builds can be compared side by side.
//
//   hostile_input_probe wave FILE      open a WAV and decode its first moments
//   hostile_input_probe module FILE    load a module (or a module archive)
//   hostile_input_probe disc SHEET     list the tracks of a CD image
//   hostile_input_probe list LINES     show a playlist's entries in a list view
//
// Prints "peak_rss_mib=… longest_stall_ms=… done=0|1"; an operation still
// running after 30 s is reported as not done and the process ends.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/Mixer.h"
#include "playback/mci/CdAudioDevice.h"
#include "playback/mci/WaveDevice.h"
#include "playback/modplug/ModPlug.h"
#include "playlist/PlaylistListModel.h"
#include "playlist/PlaylistModel.h"

namespace {

// The loop's last tick, in ms of a clock both threads read.
std::atomic<qint64> lastTick{0};
std::atomic<qint64> longestStall{0};
QElapsedTimer loopClock;
void tickNow() { lastTick = loopClock.elapsed(); }
std::atomic<bool> finished{false};

void report() {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  std::printf("peak_rss_mib=%.1f longest_stall_ms=%lld done=%d\n", double(ru.ru_maxrss) / 1024.0,
              static_cast<long long>(longestStall.load()), finished.load() ? 1 : 0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s wave|module|disc|list FILE\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString kind = QString::fromLocal8Bit(argv[1]), file = QString::fromLocal8Bit(argv[2]);
  // A watchdog: a stalled loop is timed from here too, and a hang ends.
  loopClock.start();
  tickNow();
  std::thread([] {
    for (int i = 0; i < 3000 && !finished; ++i) {
      ::usleep(10000);
      const qint64 gap = loopClock.elapsed() - lastTick;
      if (gap > longestStall) longestStall = gap;
    }
    if (!finished) {
      report();
      std::_Exit(0);
    }
  }).detach();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [] { tickNow(); });
  tick.start(5);

  QTimer::singleShot(50, [&] {
    tickNow();
    if (kind == "wave") {
      QString error;
      if (auto wave = WaveDevice::open(file, &error)) {
        std::vector<float> out(4096 * 2);
        for (int i = 0; i < 4; ++i) wave->read(out.data(), 4096);
      }
    } else if (kind == "module") {
      Mixer mixer;
      ModPlugPlayer* p = ModPlug_CreateEx("", &mixer, nullptr);
      ModPlug_Load(p, QFile::encodeName(file).constData());
      ModPlug_Destroy(p);
    } else if (kind == "disc") {
      QString error;
      CdAudioDevice::audioTracks(file, &error);
    } else if (kind == "list") {
      PlaylistModel list;
      QFile f(file);
      if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
          if (!line.isEmpty()) list.append(QString::fromUtf8(line), QString::fromUtf8(line));
      PlaylistListModel rows(list);
      rows.refresh();
      QListView view;
      view.setModel(&rows);
      view.resize(275, 232);
      view.show();
      view.grab();
    }
    tickNow();
    finished = true;
    QTimer::singleShot(50, [] { QCoreApplication::quit(); });
  });
  app.exec();
  report();
  return 0;
}
