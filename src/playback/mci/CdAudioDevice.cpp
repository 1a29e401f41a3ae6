#include "playback/mci/CdAudioDevice.h"

#include <sys/stat.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <mutex>

#include "audio/Mixer.h"
#include "platform/FileNames.h"
#include "platform/OffUiThread.h"
#include "playback/mci/CdioApi.h"
#include "playback/mci/DiscSheet.h"

namespace {

constexpr int kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4;  // 588 stereo frames of 16 bits

// libcdio reports to stderr by default (a drive without a disc, an image
// line it skips); the player says what matters itself.
void cdioLog(cdio_log_level_t level, const char* message) noexcept {
  if (level >= CDIO_LOG_ERROR && message) std::fprintf(stderr, "korvo: libcdio: %s\n", message);
}

// The library's functions; loaded by whoever comes first (a check before a
// disc is opened, or the drive asked for), so every later use finds them.
const CdioApi& cd() { return *cdioApi(); }

// Loads the library and quiets it; false with *error when it is not there.
bool loadCdio(QString* error) {
  QString why;
  if (!cdioApi(&why)) {
    if (error) *error = why;
    return false;
  }
  static std::once_flag once;
  std::call_once(once, [] { cd().cdio_log_set_handler(cdioLog); });
  return true;
}

// paranoia reports each read's progress here; the player has no use for it.
void paranoiaProgress(long, paranoia_cb_mode_t) noexcept {}

bool isDriveThere(const QString& drive) {
  if (drive.isEmpty()) return false;
  struct stat st {};
  if (::stat(FileNames::encode(drive).constData(), &st) != 0) return false;
  return S_ISBLK(st.st_mode) || S_ISREG(st.st_mode);
}

struct Disc {
  CdIo_t* cdio = nullptr;
  std::unique_ptr<QTemporaryDir> sheetCopy;
  ~Disc() {
    if (cdio) cd().cdio_destroy(cdio);
  }
  // Opens drive and reads its table of contents; false with *error.
  bool open(const QString& drive, QString* error) {
    if (!loadCdio(error)) return false;
    if (drive.isEmpty()) {
      *error = QStringLiteral("no CD drive found (set KORVO_CDROM to a drive or a .cue image)");
      return false;
    }
    if (!isDriveThere(drive)) {
      *error = "the CD drive " + drive + " is not there";
      return false;
    }
    QString source = drive;
    if (DiscSheet::isSheet(drive)) {
      // The library reads a checked copy; it may open the sheet's files
      // again while the disc plays, so the copy lives as long as the disc.
      sheetCopy = std::make_unique<QTemporaryDir>();
      QString why;
      if (sheetCopy->isValid()) source = DiscSheet::prepare(drive, sheetCopy->path(), &why);
      if (!sheetCopy->isValid() || source.isEmpty()) {
        *error = "the CD image " + drive + " cannot be opened: " + (why.isEmpty() ? sheetCopy->errorString() : why);
        return false;
      }
    }
    // A drive spinning up, or an image on a slow disk, takes its time; the
    // window goes on meanwhile.
    runOffUiThread([&] { cdio = cd().cdio_open(FileNames::encode(source).constData(), DRIVER_UNKNOWN); });
    if (!cdio) {
      *error = "the CD drive " + drive + " cannot be opened";
      return false;
    }
    const track_t first = cd().cdio_get_first_track_num(cdio), count = cd().cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
      *error = QStringLiteral("no disc in the drive");
      return false;
    }
    return true;
  }
  QList<MciDevice::Track> audioTracks() const {
    QList<MciDevice::Track> out;
    const track_t first = cd().cdio_get_first_track_num(cdio), last = cd().cdio_get_last_track_num(cdio);
    for (int t = first; t <= last; ++t) {
      if (cd().cdio_get_track_format(cdio, track_t(t)) != TRACK_FORMAT_AUDIO) continue;
      const lsn_t start = cd().cdio_get_track_lsn(cdio, track_t(t));
      const lsn_t end = cd().cdio_get_track_last_lsn(cdio, track_t(t));
      if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end < start) continue;
      out.append({t, int64_t(start) * kFramesPerSector, int64_t(end - start + 1) * kFramesPerSector});
    }
    return out;
  }
};

class CdAudio : public MciDevice {
 public:
  ~CdAudio() override {
    if (paranoia_) cd().cdio_paranoia_free(paranoia_);
    if (drive_) cd().cdio_cddap_close_no_free_cdio(drive_);
  }

  bool start(const QString& drive, QString* error) {
    if (!disc_.open(drive, error)) return false;
    tracks_ = disc_.audioTracks();
    if (tracks_.isEmpty()) {
      *error = QStringLiteral("the disc in the drive has no audio tracks");
      return false;
    }
    line_ = MixerLine::CdAudio;
    length_ = tracks_.last().start + tracks_.last().length;
    drive_ = cd().cdio_cddap_identify_cdio(disc_.cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive_ || cd().cdio_cddap_open(drive_) != 0) {
      *error = "the CD drive " + drive + " cannot read audio";
      return false;
    }
    paranoia_ = cd().cdio_paranoia_init(drive_);
    if (!paranoia_) {
      *error = "the CD drive " + drive + " cannot read audio";
      return false;
    }
    // Full checking, but a sector that cannot be read after retries is
    // skipped rather than stalling the music for good.
    cd().cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    cd().cdio_paranoia_seek(paranoia_, 0, SEEK_SET);
    return true;
  }

  size_t read(float* out, size_t count) override {
    size_t done = 0;
    while (done < count) {
      if (offset_ == kFramesPerSector) {
        if (sector_ * kFramesPerSector >= length_) break;
        const int16_t* data = cd().cdio_paranoia_read(paranoia_, paranoiaProgress);
        if (!data) break;
        std::copy_n(data, kFramesPerSector * 2, samples_);
        ++sector_;
        offset_ = 0;
      }
      const size_t n = std::min<size_t>(count - done, size_t(kFramesPerSector - offset_));
      for (size_t i = 0; i < n * 2; ++i) out[done * 2 + i] = float(samples_[offset_ * 2 + int(i)]) / 32768.0f;
      offset_ += int(n);
      done += n;
    }
    return done;
  }

  int64_t seek(int64_t frame) override {
    frame = std::clamp<int64_t>(frame, 0, length_);
    sector_ = frame / kFramesPerSector;
    cd().cdio_paranoia_seek(paranoia_, int32_t(sector_), SEEK_SET);
    offset_ = kFramesPerSector;
    const int skip = int(frame % kFramesPerSector);
    if (skip > 0) {
      float discard[kFramesPerSector * 2];
      read(discard, size_t(skip));
    }
    return frame;
  }

 private:
  Disc disc_;
  cdrom_drive_t* drive_ = nullptr;
  cdrom_paranoia_t* paranoia_ = nullptr;
  int16_t samples_[kFramesPerSector * 2] = {};
  int64_t sector_ = 0;               // the next sector paranoia gives
  int offset_ = kFramesPerSector;    // frames of samples_ already given out
};

const QRegularExpression& trackName() {
  static const QRegularExpression re(QStringLiteral("^Track(\\d{1,3})\\.cda$"), QRegularExpression::CaseInsensitiveOption);
  return re;
}

}  // namespace

namespace CdAudioDevice {

int trackNumber(const QString& path) {
  // A list from Windows names its tracks "D:\Track05.cda".
  const QRegularExpressionMatch m = trackName().match(path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isTrackName(const QString& path) { return trackNumber(path) > 0; }

QString itemPath(const QString& drive, int track) { return drive + QStringLiteral("/Track%1.cda").arg(track, 2, 10, QChar('0')); }

QString defaultDrive(const QProcessEnvironment& env) {
  const QString named = env.value("KORVO_CDROM");
  if (!named.isEmpty()) return named;
  if (!loadCdio(nullptr)) return {};
  char* d = cd().cdio_get_default_device(nullptr);
  const QString drive = d ? FileNames::decode(QByteArray(d)) : QString();
  cd().cdio_free(d);
  return drive;
}

QString driveFor(const QString& path, const QProcessEnvironment& env) {
  const qsizetype slash = path.lastIndexOf('/');
  const QString own = slash > 0 ? path.left(slash) : QString();
  return isDriveThere(own) ? own : defaultDrive(env);
}

QList<int> audioTracks(const QString& drive, QString* error) {
  Disc disc;
  QList<int> out;
  if (!disc.open(drive, error)) return out;
  for (const MciDevice::Track& t : disc.audioTracks()) out << t.number;
  if (out.isEmpty()) *error = QStringLiteral("the disc in the drive has no audio tracks");
  return out;
}

QStringList trackItems(const QString& drive, QString* error) {
  QStringList items;
  for (const int t : audioTracks(drive, error)) items << itemPath(drive, t);
  return items;
}

QString defaultDriveHere() { return defaultDrive(QProcessEnvironment::systemEnvironment()); }

bool trackExists(const QString& path) {
  const int n = trackNumber(path);
  if (n == 0) return true;  // the start says what is wrong with the name
  Disc disc;
  QString error;
  if (!disc.open(driveFor(path, QProcessEnvironment::systemEnvironment()), &error)) return true;
  for (const MciDevice::Track& t : disc.audioTracks())
    if (t.number == n) return true;
  return false;
}

std::unique_ptr<MciDevice> open(const QString& drive, QString* error) {
  auto cd = std::make_unique<CdAudio>();
  if (!cd->start(drive, error)) return nullptr;
  return cd;
}

}  // namespace CdAudioDevice
