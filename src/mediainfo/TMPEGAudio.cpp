#include "mediainfo/TMPEGAudio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

#include "platform/FileNames.h"
#include "playback/Id3v2.h"
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr int kSampleRates[4][4] = {
    {0, 0, 0, 0}, {44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {11025, 12000, 8000, 0}};
// [row][index]; rows: Layer I (all versions), Layer II (all versions),
// Layer III MPEG-1, Layer III MPEG-2 and 2.5 (the player's own row).
constexpr int kBitRates[4][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 64, 80, 56, 64, 128, 160, 112, 128, 256, 320, 0},
};

QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

// A text field of the tag: cut at the first zero byte, trailing blanks off.
QString tagText(const char* p, int n) {
  int len = 0;
  while (len < n && p[len] != 0) ++len;
  while (len > 0 && p[len - 1] == ' ') --len;
  return QString::fromLatin1(p, len);
}

// The file open for the analysis, refusing anything that is not a regular
// file (a FIFO would block, a device would never end).
struct Input {
  int fd = -1;
  struct stat st {};
  explicit Input(const QString& path) {
    fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      fd = -1;
    }
  }
  ~Input() {
    if (fd >= 0) ::close(fd);
  }
  // Reads exactly n bytes at offset, or fails.
  bool readAt(void* buf, size_t n, off_t offset) const {
    size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd, static_cast<char*>(buf) + got, n - got, offset + off_t(got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += size_t(r);
    }
    return true;
  }
};

uint32_t bigEndian(const unsigned char* b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

bool isFile(const QString& path) {
  struct stat st {};
  return ::stat(FileNames::encode(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Opens a regular file for reading and writing; -1 with *error set
// ("Cannot <what> of <path>: <why>") otherwise.
int openForChange(const QString& path, const char* what, struct stat* st, QString* error) {
  const int fd = ::open(FileNames::encode(path).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = QStringLiteral("Cannot %1 of %2: %3").arg(what, path, errnoText());
    return -1;
  }
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    if (error) *error = QStringLiteral("Cannot %1 of %2: not a regular file").arg(what, path);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Makes a read-only file that the user owns writable for as long as it
// takes to open it: the mode goes back as soon as the file is open (an open
// descriptor keeps its right to write), so a kill during the slow part, the
// write and its sync, never leaves the file writable. The destructor puts
// it back however the change ends.
class WritableFor {
 public:
  explicit WritableFor(const QString& path) : path_(FileNames::encode(path)) {
    struct stat st {};
    if (::stat(path_.constData(), &st) != 0) return;
    mode_ = st.st_mode & 07777;
    if (!(mode_ & S_IWUSR) && ::chmod(path_.constData(), mode_ | S_IWUSR) == 0) changed_ = true;
  }
  ~WritableFor() { restore(); }
  void restore() {
    if (changed_) ::chmod(path_.constData(), mode_);
    changed_ = false;
  }

 private:
  QByteArray path_;
  mode_t mode_ = 0;
  bool changed_ = false;
};

}  // namespace

TMPEGAudio::TMPEGAudio() {
  ResetData();
  HeaderPos = 0;
}

int TMPEGAudio::sampleRateOf(int version, int index) {
  return version >= 0 && version < 4 && index >= 0 && index < 4 ? kSampleRates[version][index] : 0;
}

int TMPEGAudio::bitRateOf(int version, int layer, int index) {
  if (version < 1 || version > 3 || layer < 1 || layer > 3 || index < 0 || index > 15) return 0;
  const int row = layer == 1 ? 0 : layer == 2 ? 1 : version == 1 ? 2 : 3;
  return kBitRates[row][index];
}

QString TMPEGAudio::versionName(int v) {
  static const char* n[] = {"Unknown", "1.0", "2.0", "2.5"};
  return QString::fromLatin1(v >= 0 && v < 4 ? n[v] : n[0]);
}
QString TMPEGAudio::layerName(int l) {
  static const char* n[] = {"Unknown", "I", "II", "III"};
  return QString::fromLatin1(l >= 0 && l < 4 ? n[l] : n[0]);
}
QString TMPEGAudio::modeName(int m) {
  static const char* n[] = {"Stereo", "Joint-Stereo", "Dual-Channel", "Single-Channel"};
  return QString::fromLatin1(n[m & 3]);
}

int32_t TMPEGAudio::dosDateTime(const QDateTime& t) {
  QDateTime local = t.toLocalTime();
  const QDate minDate(1980, 1, 1), maxDate(2107, 12, 31);
  if (local.date() < minDate) local = QDateTime(minDate, QTime(0, 0));
  if (local.date() > maxDate) local = QDateTime(maxDate, QTime(23, 59, 58));
  const QDate d = local.date();
  const QTime tm = local.time();
  const uint32_t date = uint32_t((d.year() - 1980) << 9 | d.month() << 5 | d.day());
  const uint32_t time = uint32_t(tm.hour() << 11 | tm.minute() << 5 | tm.second() / 2);
  return int32_t(date << 16 | time);
}

QDateTime TMPEGAudio::fromDosDateTime(int32_t packed) {
  const uint32_t p = uint32_t(packed);
  const uint32_t date = p >> 16, time = p & 0xFFFF;
  const QDate d(int(date >> 9) + 1980, int((date >> 5) & 15), int(date & 31));
  const QTime t(int(time >> 11), int((time >> 5) & 63), int(time & 31) * 2);
  return QDateTime(d, t);
}

void TMPEGAudio::ResetData() {
  Header = QStringLiteral("BAD");
  Title = Artist = Album = Comment = QStringLiteral("[notag]");
  Year = QStringLiteral("    ");
  Genre = 255;
  Track = 0;
  Duration = 0;
  FileLength = 0;
  Version = Layer = Mode = ErrorProt = 0;
  SampleRate = BitRate = 0;
  Copyright = Original = Padding = false;
  FrameLength = 0;
  FileName.clear();
  FileDate = 0;
  FileAttr = 0;
  VolumeLabel.clear();
}

bool TMPEGAudio::IsValid() const {
  return FileLength > 5 && Version != 0 && Layer != 0 && FileDate != 0 && BitRate > 0 && SampleRate > 0;
}

bool TMPEGAudio::DecodeHeader(uint32_t w) {
  Version = Layer = Mode = ErrorProt = 0;
  SampleRate = BitRate = 0;
  Copyright = Original = Padding = false;
  FrameLength = 0;
  if ((w >> 21) != 0x7FF) return false;
  static const uint8_t versions[4] = {3, 0, 2, 1};
  Version = versions[(w >> 19) & 3];
  if (Version != 0) {
    const int layerBits = int((w >> 17) & 3);
    Layer = uint8_t(layerBits == 0 ? 0 : 4 - layerBits);
    SampleRate = sampleRateOf(Version, int((w >> 10) & 3));
    ErrorProt = uint8_t((w >> 16) & 1);
    Copyright = (w >> 3) & 1;
    Original = (w >> 2) & 1;
    Mode = uint8_t((w >> 6) & 3);
    Padding = (w >> 9) & 1;
    BitRate = Layer == 0 ? 0 : bitRateOf(Version, Layer, int((w >> 12) & 15));
    Duration = BitRate == 0 ? 0 : uint16_t(int32_t(int64_t(FileLength) * 8 / (int64_t(BitRate) * 1000)));
    // Each layer and version has its own frame length (a Layer I slot is
    // four bytes; MPEG-2 and 2.5 Layer III frames hold half the samples).
    const int64_t pad = Padding ? 1 : 0;
    if (SampleRate < 1)
      FrameLength = 0;
    else if (Layer == 1)
      FrameLength = uint16_t((12000LL * BitRate / SampleRate + pad) * 4);
    else if (Layer == 3 && Version != 1)
      FrameLength = uint16_t(72000LL * BitRate / SampleRate + pad);
    else
      FrameLength = uint16_t(144000LL * BitRate / SampleRate + pad);
  }
  return IsValid();
}

void TMPEGAudio::SetFileName(const QString& name) {
  FileName = name.left(255);
  Analyze();
}

void TMPEGAudio::Analyze() {
  const QString name = FileName;
  ResetData();
  const QString full = name.isEmpty() ? name : QFileInfo(name).absoluteFilePath();
  FileName = full.left(255);
  if (full.isEmpty() || !isFile(full)) {
    Title = ("[not found: " + fileNamePart(name) + "]").left(30);
    return;
  }
  HeaderPos = 0;
  const Input in(full);
  if (in.fd < 0 || in.st.st_size <= 5) return;

  const auto fileFacts = [&] {
    FileDate = dosDateTime(QDateTime::fromSecsSinceEpoch(in.st.st_mtim.tv_sec));
    FileDateTime = fromDosDateTime(FileDate);
    FileAttr = faArchive;
    if (!(in.st.st_mode & S_IWUSR)) FileAttr |= faReadOnly;
    if (fileNamePart(full).startsWith('.')) FileAttr |= faHidden;
    FileLength = int32_t(std::min<int64_t>(in.st.st_size, INT32_MAX));
  };
  fileFacts();
  VolumeLabel = QStorageInfo(full).name().left(20);

  // An ID3v2 tag at the start (a cover picture may hold any bytes, false
  // frame headers among them) is skipped whole.
  const int64_t size = in.st.st_size;
  int64_t id3v2 = 0;
  {
    unsigned char h[10];
    if (size >= 10 && in.readAt(h, 10, 0)) id3v2 = id3v2Length(h);
  }
  // A header counts when the header one frame after it confirms it; a
  // header that is not confirmed was a false one, and the search goes on
  // one byte after it. (On confirmation the fields hold the second header.)
  const auto confirmed = [&](int64_t pos) {
    const int64_t rest = int64_t(FileLength) - pos - FrameLength + 2 * ErrorProt;
    unsigned char next[4];
    return IsValid() && rest > 0 && in.readAt(next, 4, off_t(pos) + FrameLength) && DecodeHeader(bigEndian(next));
  };
  // Windows at offsets up to size-5 are decoded; only a window that starts
  // with a sync byte can decode, so the others are skipped with memchr.
  const int64_t lastWindow = size - 5;
  constexpr int64_t kBlock = 1 << 16;
  std::vector<unsigned char> buf(size_t(kBlock) + 3);
  int64_t found = -1;
  for (int64_t base = id3v2; base <= lastWindow && found < 0; base += kBlock) {
    const int64_t windows = std::min(kBlock, lastWindow - base + 1);
    if (!in.readAt(buf.data(), size_t(windows + 3), off_t(base))) break;
    const unsigned char* p = buf.data();
    const unsigned char* end = p + windows;
    while (p < end) {
      p = static_cast<const unsigned char*>(std::memchr(p, 0xFF, size_t(end - p)));
      if (!p) break;
      const int64_t pos = base + (p - buf.data());
      if ((p[1] & 0xE0) == 0xE0 && DecodeHeader(bigEndian(p)) && confirmed(pos)) {
        found = pos;
        break;
      }
      ++p;
    }
  }
  if (found < 0) {
    ResetData();
    FileName = full.left(255);
    fileFacts();
    HeaderPos = int32_t(std::max<int64_t>(0, size - 4));
    return;
  }
  HeaderPos = int32_t(found);
  bool id3v1 = false;
  if (FileLength > 128) {
    QByteArray block(128, '\0');
    id3v1 = in.readAt(block.data(), 128, off_t(size - 128)) && block.startsWith("TAG");
    if (id3v1)
      readTag(block);
    else
      Title = fileNamePart(FileName).left(30);
  }
  // The playing time counts the audio alone, without the tags.
  const int64_t audio = std::max<int64_t>(0, int64_t(FileLength) - id3v2 - (id3v1 ? 128 : 0));
  Duration = BitRate == 0 ? 0 : uint16_t(int32_t(audio * 8 / (int64_t(BitRate) * 1000)));
}

void TMPEGAudio::readTag(const QByteArray& b) {
  const char* p = b.constData();
  Header = QStringLiteral("TAG");
  Title = tagText(p + 3, 30);
  Artist = tagText(p + 33, 30);
  Album = tagText(p + 63, 30);
  Year = QString::fromLatin1(p + 93, 4);
  Comment = tagText(p + 97, 30);
  Track = uint8_t(p[126]);
  Genre = uint8_t(p[127]);
}

QByteArray TMPEGAudio::tagBlock() const {
  QByteArray b(128, '\0');
  const auto put = [&](int at, const QString& s, int max) {
    const QByteArray l = s.toLatin1().left(max);
    std::memcpy(b.data() + at, l.constData(), size_t(l.size()));
  };
  std::memcpy(b.data(), "TAG", 3);
  put(3, Title, 30);
  put(33, Artist, 30);
  put(63, Album, 30);
  put(93, Year, 4);
  put(97, Comment, 30);
  b[126] = char(Track);
  b[127] = char(Genre);
  return b;
}

bool TMPEGAudio::WriteTag(QString* error) {
  const QString path = FileName;
  if (!isFile(path)) return true;
  const QByteArray block = tagBlock();
  bool ok = false;
  {
    WritableFor unlock(path);
    struct stat st {};
    const int fd = openForChange(path, "write the tag", &st, error);
    unlock.restore();
    if (fd >= 0) {
      // An old tag is replaced in place, a new one appended; both in one
      // write, read back to check, and undone when anything fails.
      const off_t size = st.st_size;
      QByteArray old(128, '\0');
      const bool hadTag = size > 128 && ::pread(fd, old.data(), 128, size - 128) == 128 && old.startsWith("TAG");
      const off_t at = hadTag ? size - 128 : size;
      QByteArray check(128, '\0');
      const ssize_t w = ::pwrite(fd, block.constData(), 128, at);
      const int writeErrno = errno;
      ok = w == 128 && ::fsync(fd) == 0 && ::pread(fd, check.data(), 128, at) == 128 && check == block;
      if (!ok) {
        if (hadTag)
          [[maybe_unused]] ssize_t r = ::pwrite(fd, old.constData(), 128, at);
        else
          [[maybe_unused]] int r = ::ftruncate(fd, size);
        errno = w < 0 ? writeErrno : (w != 128 ? ENOSPC : EIO);
        if (error) *error = QStringLiteral("Cannot write the tag of %1: %2").arg(path, errnoText());
      }
      ::close(fd);
    }
  }
  Analyze();
  return ok;
}

bool TMPEGAudio::RemoveTag(QString* error) {
  const QString path = FileName;
  if (!isFile(path)) return true;
  bool ok = false;
  {
    WritableFor unlock(path);
    struct stat st {};
    const int fd = openForChange(path, "remove the tag", &st, error);
    unlock.restore();
    if (fd >= 0) {
      QByteArray last(128, '\0');
      ok = true;
      if (st.st_size > 128 &&
          ::pread(fd, last.data(), 128, st.st_size - 128) == 128 && last.startsWith("TAG")) {
        ok = ::ftruncate(fd, st.st_size - 128) == 0;
        if (!ok && error) *error = QStringLiteral("Cannot remove the tag of %1: %2").arg(path, errnoText());
      }
      ::close(fd);
    }
  }
  Analyze();
  return ok;
}
