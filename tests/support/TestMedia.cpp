/*
 * Makes, finds, reads and writes the media files that tests work on. An MP3 is copied from the
 * prepared folder when it is there and otherwise generated by running sox and then lame. Failures
 * reach the caller as false or an empty result, except where a test failure is recorded directly.
 */
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstring>

namespace testmedia {

bool haveTool(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

bool run(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.start(program, args);
  // False on a timeout and also when the program could not be started; a process still running is
  // killed as p is destroyed.
  if (!p.waitForFinished(timeoutMs)) return false;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeMp3(const QString& path, double seconds, int rate, int channels, const QString& extraLameArgs) {
  // The CTest fixture made every MP3 the tests ask for; a test program run
  // by hand makes its own.
  QString tag = extraLameArgs;
  tag.remove(' ').remove('-');
  // The name must match the prepared file's exactly: 1.5 seconds, 44100, 2 and "-m j" give
  // "1.5s-44100hz-2ch-mj.mp3".
  const QString name = QString("%1s-%2hz-%3ch%4.mp3").arg(seconds).arg(rate).arg(channels).arg(tag.isEmpty() ? "" : "-" + tag);
  const QString made = QStringLiteral(KORVO_TEST_MEDIA) + "/" + name;
  if (QFileInfo::exists(made)) {
    // QFile::copy does not overwrite, so an older file at path has to go first.
    QFile::remove(path);
    return QFile::copy(made, path);
  }
  if (!haveTool("sox") || !haveTool("lame")) return false;
  const QString wav = path + ".src.wav";
  if (!run("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", wav, "synth",
                   QString::number(seconds), "sine", "200-3000", "gain", "-6"}))
    return false;
  QStringList args = {"--quiet", "-b", "128"};
  if (!extraLameArgs.isEmpty()) args += extraLameArgs.split(' ');
  args << wav << path;
  const bool ok = run("lame", args);
  QFile::remove(wav);
  return ok;
}

QString fixture(const QString& name) {
  const QString p = QStringLiteral(KORVO_FIXTURES) + "/" + name;
  if (QFileInfo::exists(p)) return p;
  // They are kept in the repository: a missing one is a fault of the
  // checkout, a failure under CI and a skip, with its reason, elsewhere.
  if (!qEnvironmentVariableIsEmpty("CI")) ADD_FAILURE() << "fixture missing: " << p.toStdString();
  return QString();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // The assertion returns from this function only; the calling test runs on unless it checks for
  // the failure.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Walks the RIFF chunks up to the first "data" one. rate and channels are set only if a "fmt "
// chunk comes before it.
std::vector<int16_t> readWav(const QString& path, int* rate, int* channels) {
  const QByteArray all = readFile(path);
  std::vector<int16_t> out;
  if (all.size() < 12 || !all.startsWith("RIFF")) return out;
  qsizetype at = 12;
  while (at + 8 <= all.size()) {
    const QByteArray id = all.mid(at, 4);
    uint32_t size = 0;
    std::memcpy(&size, all.constData() + at + 4, 4);
    if (id == "fmt ") {
      uint16_t ch = 0;
      uint32_t r = 0;
      std::memcpy(&ch, all.constData() + at + 10, 2);
      std::memcpy(&r, all.constData() + at + 12, 4);
      if (rate) *rate = int(r);
      if (channels) *channels = ch;
    } else if (id == "data") {
      // The stated size may exceed what the file holds: 1000 stated with 100 bytes left gives 50
      // samples.
      const qsizetype n = std::min<qsizetype>(size, all.size() - at - 8) / 2;
      if (n <= 0) return out;
      out.resize(size_t(n));
      std::memcpy(out.data(), all.constData() + at + 8, size_t(n) * 2);
      return out;
    }
    // Chunks are padded to an even length, so one of 5 bytes moves at by 14.
    at += 8 + size + (size & 1);
  }
  return out;
}

}  // namespace testmedia
