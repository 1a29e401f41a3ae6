#include "playback/modplug/ModPlug.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <memory>

#include "audio/AudioOutput.h"
#include "audio/SourceFeeder.h"
#include "audio/Mixer.h"
#include "platform/FileNames.h"
#include "platform/OffUiThread.h"
#include "playback/modplug/ArchiveApi.h"
#include "playback/modplug/OpenmptApi.h"

namespace {

constexpr qint64 kMaxModuleBytes = 256LL * 1024 * 1024;
constexpr int kTicksPerSecond = 10;

bool probablyModule(const QByteArray& bytes) {
  const OpenmptApi* mpt = openmptApi();
  return mpt && mpt->openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, bytes.constData(),
                                               size_t(bytes.size()), std::uint64_t(bytes.size()),
                                               mpt->openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
                                               nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

// What unpacking one archive may cost: a real module archive holds a few
// megabytes and unpacks in milliseconds, while a tiny crafted one can hide
// gigabytes of zeros behind a small or false size.
constexpr qint64 kMaxArchivedModuleBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaxUnpackedBytes = 2 * kMaxArchivedModuleBytes;
constexpr qint64 kMaxUnpackMs = 5000;

using ArchiveHandle = std::unique_ptr<archive, int (*)(archive*)>;

// An archive reader for the kinds module archives come in. A filter the
// library could only carry out through an outside program (it says so with
// a warning when registered) is left out, so no archive ever runs one.
ArchiveHandle moduleArchiveReader(const ArchiveApi& ar) {
  ArchiveHandle a(ar.archive_read_new(), ar.archive_read_free);
  if (!a) return a;
  for (auto filter : {ar.archive_read_support_filter_gzip, ar.archive_read_support_filter_bzip2,
                      ar.archive_read_support_filter_xz}) {
    ArchiveHandle probe(ar.archive_read_new(), ar.archive_read_free);
    if (probe && filter(probe.get()) == ARCHIVE_OK) filter(a.get());
  }
  for (auto format : {ar.archive_read_support_format_zip, ar.archive_read_support_format_rar,
                      ar.archive_read_support_format_rar5, ar.archive_read_support_format_7zip,
                      ar.archive_read_support_format_tar})
    format(a.get());
  return a;
}

}  // namespace

bool ModPlug_ModuleFromArchive(const QByteArray& file, QByteArray* module, QString* why, bool* notArchive) {
  QString missing;
  const ArchiveApi* ar = archiveApi(&missing);
  if (!ar) {
    *why = QStringLiteral("archives cannot be opened: %1").arg(missing);
    return false;
  }
  ArchiveHandle a = moduleArchiveReader(*ar);
  if (!a || ar->archive_read_open_memory(a.get(), file.constData(), size_t(file.size())) != ARCHIVE_OK) {
    *notArchive = true;
    return false;
  }
  QElapsedTimer clock;
  clock.start();
  qint64 unpacked = 0;
  const auto overBudget = [&] { return unpacked > kMaxUnpackedBytes || clock.elapsed() > kMaxUnpackMs; };
  archive_entry* entry = nullptr;
  int r;
  while ((r = ar->archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    if (ar->archive_entry_filetype(entry) != AE_IFREG) continue;
    // Passing over a file costs unpacking it in a compressed tar, so one
    // too large for a module ends the search instead.
    const auto tooLarge = [&] {
      *why = QStringLiteral("the archive holds a file too large to be a module");
      return false;
    };
    if (ar->archive_entry_size_is_set(entry) && ar->archive_entry_size(entry) > kMaxArchivedModuleBytes)
      return tooLarge();
    // Read as it comes rather than sized by what the header claims: a tiny
    // crafted archive must not make the player set aside what it claims.
    QByteArray bytes;
    char chunk[64 * 1024];
    la_ssize_t got = 0;
    while (!overBudget() && (got = ar->archive_read_data(a.get(), chunk, sizeof chunk)) > 0 &&
           bytes.size() + got <= kMaxArchivedModuleBytes) {
      bytes.append(chunk, qsizetype(got));
      unpacked += got;
    }
    if (overBudget()) {
      *why = QStringLiteral("the archive unpacks to more than a module archive holds");
      return false;
    }
    if (got < 0) break;
    if (got > 0) return tooLarge();
    if (bytes.isEmpty()) continue;
    if (probablyModule(bytes)) {
      *module = bytes;
      return true;
    }
  }
  if (r == ARCHIVE_FATAL || r == ARCHIVE_FAILED || (r != ARCHIVE_EOF && r != ARCHIVE_OK)) {
    *why = QStringLiteral("the archive is damaged (%1)").arg(QString::fromUtf8(ar->archive_error_string(a.get())));
    return false;
  }
  *why = QStringLiteral("there is no module in the archive");
  return false;
}

namespace {

// The module as the feeder's thread reads it.
class ModuleProducer : public FrameProducer {
 public:
  ModuleProducer(const OpenmptApi& mpt, openmpt_module* module) : mpt_(mpt), module_(module) {}
  ~ModuleProducer() override { mpt_.openmpt_module_destroy(module_); }
  size_t read(float* out, size_t count) override {
    return mpt_.openmpt_module_read_interleaved_float_stereo(module_, Mixer::kRate, count, out);
  }
  int64_t seek(int64_t frame) override {
    return int64_t(mpt_.openmpt_module_set_position_seconds(module_, double(frame) / Mixer::kRate) * Mixer::kRate);
  }

 private:
  const OpenmptApi& mpt_;
  openmpt_module* module_;
};

// A module libopenmpt made from the bytes, or null with *why.
openmpt_module* openModule(const OpenmptApi& mpt, const QByteArray& bytes, QString* why) {
  int error = 0;
  const char* message = nullptr;
  openmpt_module* m = mpt.openmpt_module_create_from_memory2(bytes.constData(), size_t(bytes.size()),
                                                             mpt.openmpt_log_func_silent, nullptr, nullptr, nullptr,
                                                             &error, &message, nullptr);
  if (!m) {
    QString text = QString::fromUtf8(message ? message : "");
    if (text.isEmpty()) {
      const char* s = mpt.openmpt_error_string(error);
      text = QString::fromUtf8(s ? s : "unknown error");
      mpt.openmpt_free_string(s);
    }
    *why = QStringLiteral("libopenmpt cannot play it (%1)").arg(text);
  }
  mpt.openmpt_free_string(message);
  return m;
}

}  // namespace

struct ModPlugPlayer {
  ModPlugPlayer(Mixer* m, DeviceUse* d) : feeder(m, d, MixerLine::WaveOut, "korvo-mod") {}
  bool loop = false;
  void* window = nullptr;
  SourceFeeder feeder;
  QString error;
  bool ready = false;
  double durationSeconds = 0;
};

QHash<QString, QString> ModPlug_ParseParameters(const char* parameters) {
  QHash<QString, QString> out;
  const QStringList parts = QString::fromUtf8(parameters ? parameters : "").split('|');
  for (qsizetype i = 0; i < parts.size(); i += 2)
    if (!parts[i].isEmpty()) out.insert(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString());
  return out;
}

ModPlugPlayer* ModPlug_CreateEx(const char* parameters, Mixer* mixer, DeviceUse* device) {
  auto* p = new ModPlugPlayer(mixer, device);
  p->loop = ModPlug_ParseParameters(parameters).value("loop") == QLatin1String("true");
  if (mixer && !p->feeder.hasSource()) p->error = p->feeder.sourceError();
  return p;
}

void ModPlug_SetWindow(ModPlugPlayer* p, void* window) {
  if (p) p->window = window;
}

void ModPlug_Load(ModPlugPlayer* p, const char* fileName) {
  if (!p) return;
  ModPlug_Stop(p);
  openmpt_module* module = nullptr;
  QString why;
  const OpenmptApi* mpt = openmptApi(&why);
  const QString path = FileNames::decode(fileName ? fileName : "");
  // The window's timers may ask for positions while the load runs.
  p->ready = false;
  double duration = 0;
  if (!mpt) {
    why = QStringLiteral("modules cannot be played: %1").arg(why);
  } else {
    // Reading, unpacking and parsing can take a while for a large or
    // crafted file; the window goes on meanwhile.
    runOffUiThread([&] {
      // A pipe or a device would hold the load for as long as it likes.
      if (FileNames::exists(path) && !FileNames::isFile(path)) {
        why = QStringLiteral("it is not a regular file");
        return;
      }
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot read the file (%1)").arg(f.errorString());
        return;
      }
      if (f.size() > kMaxModuleBytes) {
        why = QStringLiteral("the file is too large for a module");
        return;
      }
      const QByteArray bytes = f.readAll();
      QByteArray moduleBytes = bytes;
      bool notArchive = false;
      if (!probablyModule(bytes) && !ModPlug_ModuleFromArchive(bytes, &moduleBytes, &why, &notArchive) &&
          notArchive)
        why = QStringLiteral("it is no module libopenmpt knows, nor an archive");
      if (why.isEmpty() && (module = openModule(*mpt, moduleBytes, &why))) {
        mpt->openmpt_module_set_repeat_count(module, p->loop ? -1 : 0);
        duration = mpt->openmpt_module_get_duration_seconds(module);
      }
    });
  }
  p->durationSeconds = duration;
  if (why.isEmpty() && !p->feeder.hasSource())
    why = p->feeder.sourceError().isEmpty() ? QStringLiteral("no sound output") : p->feeder.sourceError();
  p->error = why;
  p->ready = why.isEmpty();
  if (!p->ready && module) mpt->openmpt_module_destroy(module);
  p->feeder.load(p->ready ? std::make_unique<ModuleProducer>(*mpt, module) : nullptr);
}

bool ModPlug_IsReady(ModPlugPlayer* p) { return p && p->ready; }

QString ModPlug_LoadError(ModPlugPlayer* p) { return p ? p->error : QString(); }
QString ModPlug_EndError(ModPlugPlayer* p) { return p ? p->feeder.endError() : QString(); }

void ModPlug_Play(ModPlugPlayer* p) {
  if (p && p->ready) p->feeder.play();
}

void ModPlug_Pause(ModPlugPlayer* p) {
  if (p) p->feeder.pause();
}

void ModPlug_Stop(ModPlugPlayer* p) {
  if (!p) return;
  p->feeder.pause();
  if (p->ready) p->feeder.seek(0);
}

void ModPlug_Unload(ModPlugPlayer* p) {
  if (!p || !p->ready) return;
  p->ready = false;
  p->durationSeconds = 0;
  p->feeder.load(nullptr);
}

void ModPlug_Destroy(ModPlugPlayer* p) { delete p; }

uint32_t ModPlug_GetMaxPosition(ModPlugPlayer* p) {
  if (!p || !p->ready) return 0;
  return uint32_t(std::clamp<double>(p->durationSeconds * kTicksPerSecond, 0, 65535));
}

uint32_t ModPlug_GetCurrentPosition(ModPlugPlayer* p) {
  if (!p || !p->ready) return 0;
  const uint32_t max = ModPlug_GetMaxPosition(p);
  // The end is reached once the last rendered frame has been heard.
  if (p->feeder.finished()) return max;
  const int64_t ticks = p->feeder.position() * kTicksPerSecond / Mixer::kRate;
  return uint32_t(std::clamp<int64_t>(ticks, 0, std::max<int64_t>(0, int64_t(max) - 1)));
}

bool ModPlug_SetCurrentPosition(ModPlugPlayer* p, uint32_t position) {
  if (!p || !p->ready) return false;
  p->feeder.seek(int64_t(position) * Mixer::kRate / kTicksPerSecond);
  return true;
}

uint32_t ModPlug_GetVersion() {
  const OpenmptApi* mpt = openmptApi();
  return mpt ? mpt->openmpt_get_library_version() : 0;
}
