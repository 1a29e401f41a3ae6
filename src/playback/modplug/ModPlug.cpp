#include "playback/modplug/ModPlug.h"

#include <archive.h>
#include <archive_entry.h>
#include <pthread.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "audio/Mixer.h"
#include "platform/FileNames.h"

namespace {

constexpr qint64 kMaxModuleBytes = 256LL * 1024 * 1024;
constexpr int kTicksPerSecond = 10;
constexpr size_t kChunkFrames = 1024;

bool probablyModule(const QByteArray& bytes) {
  try {
    return openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      size_t(bytes.size()),
                                      std::uint64_t(bytes.size())) == openmpt::probe_file_header_result_success;
  } catch (...) {
    return false;
  }
}

// The first module inside an archive. False with *why when the archive
// cannot be read or holds none; *notArchive when it is no archive at all.
bool moduleFromArchive(const QByteArray& file, QByteArray* module, QString* why, bool* notArchive) {
  std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
  archive_read_support_filter_all(a.get());
  archive_read_support_format_all(a.get());
  if (archive_read_open_memory(a.get(), file.constData(), size_t(file.size())) != ARCHIVE_OK) {
    *notArchive = true;
    return false;
  }
  archive_entry* entry = nullptr;
  int r;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const la_int64_t size = archive_entry_size(entry);
    if (size <= 0 || size > kMaxModuleBytes) continue;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const la_ssize_t got = archive_read_data(a.get(), bytes.data(), size_t(size));
    if (got < 0) break;
    bytes.truncate(qsizetype(got));
    if (probablyModule(bytes)) {
      *module = bytes;
      return true;
    }
  }
  if (r == ARCHIVE_FATAL || r == ARCHIVE_FAILED || (r != ARCHIVE_EOF && r != ARCHIVE_OK)) {
    *why = QStringLiteral("the archive is damaged (%1)").arg(QString::fromUtf8(archive_error_string(a.get())));
    return false;
  }
  *why = QStringLiteral("there is no module in the archive");
  return false;
}

}  // namespace

struct ModPlugPlayer {
  bool loop = false;
  void* window = nullptr;
  Mixer* mixer = nullptr;
  DeviceUse* device = nullptr;
  AudioSource* source = nullptr;
  QString error;

  // The module and the render state, shared with the render thread.
  std::mutex m;
  std::condition_variable wake;
  std::unique_ptr<openmpt::module> module;
  bool playing = false, quit = false, ended = false;
  bool flushWanted = false;
  int64_t baseFrame = 0;         // where the frames heard since the last flush start
  uint64_t consumedAtBase = 0;
  std::thread thread;

  void render();
  int64_t heardFrames();  // under m
  // Under m: what is heard from now on starts at frame; the frames still
  // buffered are dropped (the render thread counts again once they are).
  void restartAt(int64_t frame) {
    baseFrame = frame;
    if (source) consumedAtBase = source->consumedFrames();
    ended = false;
    flushWanted = true;
    wake.notify_one();
  }
};

void ModPlugPlayer::render() {
  pthread_setname_np(pthread_self(), "korvo-mod");
  std::vector<float> buf(kChunkFrames * 2);
  std::unique_lock<std::mutex> lock(m);
  // An output that plays in real time drains a quarter of the ring in
  // about 125 ms, so a 20 ms nap keeps it full; one that pulls as fast as
  // it can (rendering to a file) finds the ring nearly empty at each wake,
  // and then the naps shrink so the module renders at the library's speed.
  std::chrono::microseconds nap(20000);
  for (;;) {
    const auto roomToFill = [this] {
      return playing && !ended && source && source->ring().freeFrames() >= source->ring().capacityFrames() / 4;
    };
    wake.wait_for(lock, nap, [&] { return quit || flushWanted || roomToFill(); });
    if (source)
      nap = std::chrono::microseconds(source->ring().availableFrames() < source->ring().capacityFrames() / 4 ? 200 : 20000);
    if (quit) return;
    if (!source) continue;
    if (flushWanted) {
      flushWanted = false;
      if (source->ring().availableFrames() > 0) {
        source->requestFlush();
        lock.unlock();
        source->waitFlushed(500);
        lock.lock();
      }
      consumedAtBase = source->consumedFrames();
    }
    if (!playing || ended || !module) continue;
    // Keep the ring about full; the output pulls from it in real time.
    while (playing && !ended && !flushWanted && !quit && source->ring().freeFrames() >= kChunkFrames) {
      size_t n = 0;
      try {
        n = module->read_interleaved_stereo(Mixer::kRate, kChunkFrames, buf.data());
      } catch (...) {
        n = 0;
      }
      if (n == 0) {
        ended = true;
        break;
      }
      source->ring().write(buf.data(), n);
    }
  }
}

int64_t ModPlugPlayer::heardFrames() {
  if (!source) return 0;
  return baseFrame + int64_t(source->consumedFrames() - consumedAtBase);
}

QHash<QString, QString> ModPlug_ParseParameters(const char* parameters) {
  QHash<QString, QString> out;
  const QStringList parts = QString::fromUtf8(parameters ? parameters : "").split('|');
  for (qsizetype i = 0; i < parts.size(); i += 2)
    if (!parts[i].isEmpty()) out.insert(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString());
  return out;
}

ModPlugPlayer* ModPlug_CreateEx(const char* parameters, Mixer* mixer, DeviceUse* device) {
  auto* p = new ModPlugPlayer;
  p->loop = ModPlug_ParseParameters(parameters).value("loop") == QLatin1String("true");
  p->mixer = mixer;
  p->device = device;
  if (mixer) {
    QString error;
    // Half a second of buffer, like the MPEG player's, so stops and seeks
    // are heard at once.
    p->source = mixer->addSource(MixerLine::WaveOut, Mixer::kRate / 2, &error);
    if (!p->source) p->error = error;
  }
  p->thread = std::thread([p] { p->render(); });
  return p;
}

void ModPlug_SetWindow(ModPlugPlayer* p, void* window) {
  if (p) p->window = window;
}

void ModPlug_Load(ModPlugPlayer* p, const char* fileName) {
  if (!p) return;
  ModPlug_Stop(p);
  std::unique_ptr<openmpt::module> module;
  QString why;
  QFile f(FileNames::decode(fileName ? fileName : ""));
  if (!f.open(QIODevice::ReadOnly)) {
    why = QStringLiteral("cannot read the file (%1)").arg(f.errorString());
  } else if (f.size() > kMaxModuleBytes) {
    why = QStringLiteral("the file is too large for a module");
  } else {
    const QByteArray bytes = f.readAll();
    QByteArray moduleBytes = bytes;
    bool notArchive = false;
    if (!probablyModule(bytes) && !moduleFromArchive(bytes, &moduleBytes, &why, &notArchive) && notArchive)
      why = QStringLiteral("it is no module libopenmpt knows, nor an archive");
    if (why.isEmpty()) {
      try {
        std::ostringstream log;
        module = std::make_unique<openmpt::module>(moduleBytes.constData(), size_t(moduleBytes.size()), log);
        module->set_repeat_count(p->loop ? -1 : 0);
      } catch (const std::exception& e) {
        why = QStringLiteral("libopenmpt cannot play it (%1)").arg(QString::fromUtf8(e.what()));
      }
    }
  }
  if (why.isEmpty() && !p->source) why = p->error.isEmpty() ? QStringLiteral("no sound output") : p->error;
  std::lock_guard<std::mutex> lock(p->m);
  p->module = why.isEmpty() ? std::move(module) : nullptr;
  p->error = why;
  p->restartAt(0);
}

bool ModPlug_IsReady(ModPlugPlayer* p) {
  if (!p) return false;
  std::lock_guard<std::mutex> lock(p->m);
  return p->module != nullptr;
}

QString ModPlug_LoadError(ModPlugPlayer* p) {
  if (!p) return QString();
  std::lock_guard<std::mutex> lock(p->m);
  return p->error;
}

void ModPlug_Play(ModPlugPlayer* p) {
  if (!p) return;
  {
    std::lock_guard<std::mutex> lock(p->m);
    if (!p->module) return;
    p->playing = true;
    if (p->source) p->source->setActive(true);
  }
  if (p->device) p->device->setDeviceNeeded(p, true);
  p->wake.notify_one();
}

void ModPlug_Stop(ModPlugPlayer* p) {
  if (!p) return;
  {
    std::lock_guard<std::mutex> lock(p->m);
    p->playing = false;
    if (p->source) p->source->setActive(false);
    if (p->module) p->module->set_position_seconds(0);
    p->restartAt(0);
  }
  if (p->device) p->device->setDeviceNeeded(p, false);
}

void ModPlug_Destroy(ModPlugPlayer* p) {
  if (!p) return;
  {
    std::lock_guard<std::mutex> lock(p->m);
    p->quit = true;
  }
  p->wake.notify_one();
  p->thread.join();
  if (p->device) p->device->setDeviceNeeded(p, false);
  if (p->mixer) p->mixer->removeSource(p->source);
  delete p;
}

uint32_t ModPlug_GetMaxPosition(ModPlugPlayer* p) {
  if (!p) return 0;
  std::lock_guard<std::mutex> lock(p->m);
  if (!p->module) return 0;
  return uint32_t(std::clamp<double>(p->module->get_duration_seconds() * kTicksPerSecond, 0, 65535));
}

uint32_t ModPlug_GetCurrentPosition(ModPlugPlayer* p) {
  if (!p) return 0;
  const uint32_t max = ModPlug_GetMaxPosition(p);
  std::lock_guard<std::mutex> lock(p->m);
  if (!p->module) return 0;
  // The end is reached once the last rendered frame has been heard.
  if (p->ended && p->source && p->source->ring().availableFrames() == 0 && !p->flushWanted) return max;
  const int64_t ticks = p->heardFrames() * kTicksPerSecond / Mixer::kRate;
  return uint32_t(std::clamp<int64_t>(ticks, 0, std::max<int64_t>(0, int64_t(max) - 1)));
}

bool ModPlug_SetCurrentPosition(ModPlugPlayer* p, uint32_t position) {
  if (!p) return false;
  std::lock_guard<std::mutex> lock(p->m);
  if (!p->module) return false;
  const double seconds = p->module->set_position_seconds(double(position) / kTicksPerSecond);
  p->restartAt(int64_t(seconds * Mixer::kRate));
  return true;
}

uint32_t ModPlug_GetVersion() { return openmpt::get_library_version(); }
