// Internet radio from a station on loopback (the tests' ICY server): how
// soon after Play the first sound is heard, and memory over ten minutes
// of a stream served as fast as the player takes it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchMedia.h"
#include "audio/Mixer.h"
#include "playback/xaudio/TXaudioPlayer.h"
#include "support/IcyServer.h"

namespace {

using Clock = std::chrono::steady_clock;

void ensureApp() {
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// benchmedia's MP3s are 192 kbit/s: the station sends them at that pace.
constexpr int kStationKbps = 192;

QByteArray stationMp3() {
  const QString path = benchmedia::mp3(20);
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Play to the first audible sample, with the mixer taken in real time as a
// sound card takes it.
void BM_StreamFirstSound(benchmark::State& state) {
  ensureApp();
  IcyServer::Options o;
  o.mp3 = stationMp3();
  o.kbps = kStationKbps;
  if (o.mp3.isEmpty()) return state.SkipWithError("sox and lame are needed");
  for (auto _ : state) {
    IcyServer server(o);  // a station of its own: its last listener gone
    Mixer mixer;
    TXaudioPlayer player(mixer);
    std::vector<float> buf(Mixer::kMaxRenderFrames * 2);
    const auto start = Clock::now();
    player.InputOpen(server.url());
    player.Play();
    uint64_t done = 0;
    double heardAfter = -1;
    while (heardAfter < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      if (elapsed > 10) return state.SkipWithError("no sound within 10 s");
      const uint64_t due = uint64_t(elapsed * Mixer::kRate);
      while (done < due && heardAfter < 0) {
        const size_t n = size_t(std::min<uint64_t>(due - done, Mixer::kMaxRenderFrames));
        mixer.render(buf.data(), n);
        for (size_t i = 0; i < n * 2; ++i)
          if (std::fabs(buf[i]) > 0.002f) {
            heardAfter = double(done + i / 2) / Mixer::kRate;
            break;
          }
        done += n;
      }
    }
    state.SetIterationTime(heardAfter);
    player.Stop();
  }
}
BENCHMARK(BM_StreamFirstSound)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)->UseManualTime()
    ->ReportAggregatesOnly(true);

// Ten minutes of a station that sends as fast as it is read: resident
// memory at the start, after one minute and at the end.
void BM_StreamTenMinutesServedFast(benchmark::State& state) {
  ensureApp();
  IcyServer::Options o;
  o.mp3 = stationMp3();
  o.kbps = kStationKbps;
  o.fast = true;
  o.titles = {{0, "One"}, {60, "Two"}, {300, "Three"}};
  o.maxSeconds = 600;
  if (o.mp3.isEmpty()) return state.SkipWithError("sox and lame are needed");
  IcyServer server(o);
  for (auto _ : state) {
    Mixer mixer;
    TXaudioPlayer player(mixer);
    player.InputOpen(server.url());
    player.Play();
    const double before = residentMiB();
    double atOneMinute = 0;
    uint64_t heard = 0;
    const uint64_t minute = uint64_t(Mixer::kRate) * 60, total = minute * 10;
    std::vector<float> buf(Mixer::kMaxRenderFrames * 2);
    const auto start = Clock::now();
    while (heard < total) {
      if (Clock::now() - start > std::chrono::seconds(300)) return state.SkipWithError("too slow");
      const size_t buffered = mixer.bufferedFrames();
      if (buffered == 0 || buffered == SIZE_MAX) {
        std::this_thread::yield();
        continue;
      }
      const size_t n = std::min(buffered, Mixer::kMaxRenderFrames);
      mixer.render(buf.data(), n);
      if (heard < minute && heard + n >= minute) atOneMinute = residentMiB();
      heard += n;
    }
    state.counters["rss_start_MiB"] = before;
    state.counters["rss_1min_MiB"] = atOneMinute;
    state.counters["rss_10min_MiB"] = residentMiB();
    player.Stop();
  }
}
BENCHMARK(BM_StreamTenMinutesServedFast)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
