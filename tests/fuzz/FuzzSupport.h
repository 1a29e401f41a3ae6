#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// What every target shares: a Qt application made once, the fuzzer's bytes
// as Qt bytes, a scratch file in memory-backed storage, and a failure that
// libFuzzer records as a crash with the input that caused it.
namespace fuzz {

inline void app() {
  static int argc = 1;
  static char arg0[] = "korvo-fuzz";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication* a = new QCoreApplication(argc, argv);
  (void)a;
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file holding the input, for the readers that take a path. One per
// target process, rewritten for each input.
inline QString scratchFile(const QByteArray& content, const char* suffix) {
  static const QString dir = [] {
    const QByteArray shm = "/dev/shm";
    return QString::fromLocal8Bit(access(shm.constData(), W_OK) == 0 ? shm : QByteArray("/tmp"));
  }();
  const QString path = dir + QString("/korvo-fuzz-%1%2").arg(getpid()).arg(QString::fromLatin1(suffix));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) std::abort();
  return path;
}

[[noreturn]] inline void fail(const char* what, const QString& detail = QString()) {
  std::fprintf(stderr, "korvo-fuzz: %s %s\n", what, detail.toLocal8Bit().constData());
  std::abort();
}


// A CD sheet from the input, for the disc targets: .cue when the first
// byte is even, else .toc, the rest its text, written beside a small disc
// file its FILE lines may name ("disc.bin"). "" for an input too short.
inline QString discSheet(const uint8_t* data, size_t size) {
  if (size < 1) return QString();
  static QTemporaryDir dir;
  static const bool made = [] {
    QFile bin(dir.filePath("disc.bin"));
    return bin.open(QIODevice::WriteOnly) && bin.write(QByteArray(2352 * 300, '\x11')) == 2352 * 300;
  }();
  if (!made) fail("no disc file");
  const QString sheet = dir.filePath(data[0] % 2 == 0 ? "sheet.cue" : "sheet.toc");
  QFile f(sheet);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes(data + 1, size - 1)) != qint64(size - 1))
    fail("no sheet written");
  return sheet;
}

}  // namespace fuzz
