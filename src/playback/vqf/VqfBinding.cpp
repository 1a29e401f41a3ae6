/*
 * Keeps one process-wide decoder library and calls its entry points by name. setUp puts the two
 * files in place and opens the library, the playback calls then pass straight through to it, and
 * release closes it. No times are stored here: each query asks the library about the path again,
 * and the elapsed time is worked out from the current frame number.
 */
#include "playback/vqf/VqfBinding.h"

#include <QDir>
#include <cmath>
#include <cstring>

#include "platform/FileNames.h"
#include "platform/SharedLibrary.h"
#include "playback/vqf/lib/VqfApi.h"

namespace {

constexpr char kLibrary[] = "vqf.dll";
constexpr char kCodeBook[] = "twinvq2.cdb";

// Built on first use and shared by all functions here, so setUp, the lookups and release work on
// the same library.
SharedLibrary& library() {
  static SharedLibrary lib;
  return lib;
}

template <class Fn>
Fn entry(const char* name) {
  return reinterpret_cast<Fn>(library().symbol(name));
}

void callVoid(const char* name) {
  if (auto fn = entry<VqfDecoderVoidFn>(name)) fn();
}

// The zeros stand when the library cannot be asked, and the time texts then read 00:00.
struct Info {
  int32_t seconds = 0;
  int32_t frames = 0;
};

Info infoOf(const QString& path) {
  Info info;
  auto fn = entry<VqfDecoderGetInfoFn>("DllDecoderGetInfo");
  if (!fn) return info;
  // The record holds only a pointer into this array, so the array has to live until the call
  // returns.
  const QByteArray name = FileNames::encode(path);
  VqfInfoRecord record;
  // Fields the library does not fill in read as zero afterwards.
  std::memset(&record, 0, sizeof record);
  record.zero = 0;
  record.path = name.constData();
  fn(&record);
  info.seconds = record.totalSeconds;
  info.frames = record.totalFrames;
  return info;
}

}  // namespace

namespace VqfBinding {

QString warningText() {
  return QStringLiteral(
      "Warning! This Program requires the vqf decoder drivers.\r\n\r\n"
      "vqf.dll and twinvq2.cdb need to be in the windows system dir.\r\n\r\n"
      "You Can continue but the music will be disabled.");
}

QString systemDirectory(const QProcessEnvironment& env) {
  const QString own = env.value(QStringLiteral("KORVO_SYSTEM_DIR"));
  // A variable that is set but empty counts as unset, here and for XDG_DATA_HOME below.
  if (!own.isEmpty()) return own;
  QString data = env.value(QStringLiteral("XDG_DATA_HOME"));
  if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
  return data + "/korvo/system";
}

bool setUp(const QString& programFolder, const QString& systemDir, const Warn& warn) {
  QDir().mkpath(systemDir);
  const QString lib = systemDir + '/' + kLibrary, book = systemDir + '/' + kCodeBook;
  // A file already there is the user's or an earlier copy: never replaced,
  // even by a newer one beside the program. Failures are not reported.
  for (const char* name : {kLibrary, kCodeBook}) {
    const QString target = systemDir + '/' + name;
    if (!FileNames::exists(target)) FileNames::copyNew(programFolder + '/' + name, target);
  }
  if (FileNames::exists(lib) && FileNames::exists(book)) {
    // True from here means that both files are present; loaded() tells whether the library really
    // opened.
    library().open(lib);
    return true;
  }
  // Ignore lets the program go on without the library, so only the other answer gives false.
  return warn(warningText()) == Answer::Ignore;
}

void release() { library().close(); }

bool loaded() { return library().isOpen(); }

void VqfStart(const QString& path, void* window) {
  auto fn = entry<VqfDecoderStartFn>("DllDecoderStart");
  if (!fn) return;
  const QByteArray name = FileNames::encode(path);
  VqfStartRecord record;
  std::memset(&record, 0, sizeof record);
  record.window = window;
  record.path = name.constData();
  record.one = 1;
  record.zero = 0;
  record.pathAgain = name.constData();
  fn(&record);
}

void VqfPause() { callVoid("DllDecoderPause"); }
void VqfRestart() { callVoid("DllDecoderRestart"); }
void VqfStop() { callVoid("DllDecoderStop"); }

int elapsedSeconds(const QString& path) {
  auto iframe = entry<VqfDecoderGetIframeFn>("DllDecoderGetIframe");
  const int32_t f = iframe ? iframe() : 0;
  const Info info = infoOf(path);
  // No frames to divide by: nothing has played.
  if (info.frames <= 0) return 0;
  // The elapsed time is the played share of the total: frame 500 of 2000 in a 200-second file
  // gives 200 * 0.25 = 50. The division is done in double because whole numbers would give 0 until
  // the last frame.
  return int(std::lround(double(info.seconds) * (double(f) / double(info.frames))));
}

int totalSeconds(const QString& path) { return infoOf(path).seconds; }

QString timeText(int seconds) { return QString::asprintf("%.2d:%.2d", seconds / 60, seconds % 60); }

QString VqfElapsedText(const QString& path) { return timeText(elapsedSeconds(path)); }
QString VqfTotalText(const QString& path) { return timeText(totalSeconds(path)); }

}  // namespace VqfBinding
