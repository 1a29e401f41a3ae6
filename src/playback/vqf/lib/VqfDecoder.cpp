// "vqf.dll": the six entry points (see VqfApi.h) over one player that
// decodes on a thread of its own and pushes into the host's mixer source.
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "CodeBook.h"
#include "TwinVqFile.h"
#include "VqfApi.h"

#define VQF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The folder this library was loaded from: its code book lies there.
std::string ownFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || !info.dli_fname) return ".";
  const std::string file = info.dli_fname;
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

// What DllDecoderGetInfo says of a file: frames and whole seconds. One
// entry is kept, keyed by the file's size and time, as the player asks
// about the same file twice a tick.
struct Totals {
  int64_t frames = 0;
  int32_t seconds = 0;
  double frameSeconds = 0;
};

Totals measure(const std::string& path) {
  Totals t;
  std::string why;
  if (!TwinVqFile::measure(path, &t.frames, &t.frameSeconds, &why) || t.frames <= 0) return Totals{};
  // At least one second for a file with any sound, so its elapsed time
  // can count up to the total.
  t.seconds = int32_t(std::max<long long>(1, std::llround(double(t.frames) * t.frameSeconds)));
  return t;
}

class TotalsCache {
 public:
  Totals of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Totals{};
    std::lock_guard<std::mutex> lock(m_);
    if (path != path_ || st.st_size != size_ || st.st_mtim.tv_sec != mtime_ || st.st_mtim.tv_nsec != mtimeNs_) {
      totals_ = measure(path);
      path_ = path;
      size_ = st.st_size;
      mtime_ = st.st_mtim.tv_sec;
      mtimeNs_ = st.st_mtim.tv_nsec;
    }
    return totals_;
  }

 private:
  std::mutex m_;
  std::string path_;
  off_t size_ = -1;
  time_t mtime_ = 0;
  long mtimeNs_ = 0;
  Totals totals_;
};

class Player {
 public:
  ~Player() { stop(); }

  void start(const VqfStartRecord& record) {
    stop();
    if (!record.window || !record.path) return;
    const VqfHost& host = *static_cast<const VqfHost*>(record.window);
    if (host.size < sizeof(VqfHost) || !host.write || !host.heard || !host.flush || !host.setActive || !host.report ||
        host.rate <= 0)
      return;
    host_ = host;
    std::string why;
    CodeBook book;
    auto file = std::make_unique<TwinVqFile>();
    if (!book.load(ownFolder() + "/twinvq2.cdb", &why) || !file->open(record.path, host_.rate, &why)) {
      host_.report(host_.context, why.c_str());
      return;
    }
    if (!book.hasMode(file->kiloHertz(), file->kbitPerChannel())) {
      why = "TwinVQ at " + std::to_string(file->kiloHertz()) + " kHz and " + std::to_string(file->kbitPerChannel()) +
            " kbit/s per channel has no code book in twinvq2.cdb";
      host_.report(host_.context, why.c_str());
      return;
    }
    totals_ = cache_.of(record.path);
    if (totals_.frames <= 0) {
      host_.report(host_.context, "the file holds no sound");
      return;
    }
    quit_ = paused_ = false;
    decoded_ = false;
    written_ = 0;
    playing_ = true;
    thread_ = std::thread([this, f = std::move(file)]() mutable noexcept { run(std::move(f)); });
  }

  void pause() {
    if (!playing_) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      paused_ = true;
    }
    host_.setActive(host_.context, 0);
  }

  void restart() {
    if (!playing_) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      paused_ = false;
    }
    host_.setActive(host_.context, 1);
    wake_.notify_one();
  }

  void stop() {
    if (!playing_) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
    host_.setActive(host_.context, 0);
    playing_ = false;
  }

  int32_t heardFrames() {
    if (!playing_ || totals_.frames <= 0) return 0;
    const uint64_t heard = host_.heard(host_.context);
    if (decoded_ && heard >= written_) return int32_t(std::min<int64_t>(totals_.frames, INT32_MAX));
    // Until the last frame is heard the count stays below the one at which
    // the elapsed time, rounded, would equal the total.
    const double seconds = double(heard) / host_.rate;
    int64_t f = int64_t(seconds / totals_.frameSeconds);
    const double F = double(totals_.frames), T = totals_.seconds;
    while (f > 0 && std::llround(T * (double(f) / F)) >= totals_.seconds) --f;
    return int32_t(std::min<int64_t>(f, INT32_MAX));
  }

  Totals totalsOf(const std::string& path) { return cache_.of(path); }

 private:
  void run(std::unique_ptr<TwinVqFile> file) noexcept {
    try {
      host_.flush(host_.context);
      host_.setActive(host_.context, 1);
      std::vector<float> pcm;
      std::string why;
      size_t at = 0;
      for (;;) {
        {
          std::unique_lock<std::mutex> lock(m_);
          wake_.wait(lock, [&] { return quit_ || !paused_; });
          if (quit_) return;
        }
        if (at == pcm.size()) {
          pcm.clear();
          at = 0;
          if (!file->decode(pcm, &why)) {
            if (!why.empty()) host_.report(host_.context, why.c_str());
            decoded_ = true;
            return;
          }
          continue;
        }
        const size_t n = host_.write(host_.context, pcm.data() + at, (pcm.size() - at) / 2);
        at += n * 2;
        written_ += n;
        if (n == 0) {
          // Full: the mixer takes a quarter of its half second long before
          // this nap is over.
          std::unique_lock<std::mutex> lock(m_);
          wake_.wait_for(lock, std::chrono::milliseconds(10), [&] { return quit_; });
        }
      }
    } catch (...) {
      decoded_ = true;
    }
  }

  VqfHost host_{};
  Totals totals_;
  TotalsCache cache_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable wake_;
  bool quit_ = false, paused_ = false;
  bool playing_ = false;  // a file was started and not stopped (caller's thread)
  std::atomic<bool> decoded_{false};
  std::atomic<uint64_t> written_{0};
};

Player& player() {
  static Player p;
  return p;
}

}  // namespace

VQF_EXPORT void DllDecoderStart(VqfStartRecord* record) noexcept {
  try {
    if (record) player().start(*record);
  } catch (...) {
  }
}

VQF_EXPORT void DllDecoderPause() noexcept {
  try {
    player().pause();
  } catch (...) {
  }
}

VQF_EXPORT void DllDecoderRestart() noexcept {
  try {
    player().restart();
  } catch (...) {
  }
}

VQF_EXPORT void DllDecoderStop() noexcept {
  try {
    player().stop();
  } catch (...) {
  }
}

VQF_EXPORT void DllDecoderGetInfo(VqfInfoRecord* record) noexcept {
  try {
    if (!record) return;
    record->totalSeconds = 0;
    record->totalFrames = 0;
    if (!record->path) return;
    const Totals t = player().totalsOf(record->path);
    record->totalSeconds = t.seconds;
    record->totalFrames = int32_t(std::min<int64_t>(t.frames, INT32_MAX));
  } catch (...) {
  }
}

VQF_EXPORT int32_t DllDecoderGetIframe() noexcept {
  try {
    return player().heardFrames();
  } catch (...) {
    return 0;
  }
}
