/*
 * Times outside programs, builds the test MP3 through that same timer, and drains a mixer by hand.
 * The file is named after its length, so mp3(210) leaves korvo-bench-210s.mp3 for later runs to
 * reuse.
 */
#include "BenchMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <thread>
#include <vector>

namespace benchmedia {

double timeProcess(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  // A program that cannot start, or is still running after ten minutes, also gives -1.
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  return double(t.nsecsElapsed()) / 1e9;
}

void renderUntil(Mixer& mixer, const std::function<bool()>& finished) {
  std::vector<float> buf(Mixer::kMaxRenderFrames * Mixer::kChannels);
  for (;;) {
    const size_t buffered = mixer.bufferedFrames();
    // SIZE_MAX counts as empty too: otherwise it would be cut to a full block and rendered, and
    // finished() not asked.
    if (buffered == 0 || buffered == SIZE_MAX) {
      if (finished()) return;
      std::this_thread::yield();
      continue;
    }
    mixer.render(buf.data(), std::min(buffered, Mixer::kMaxRenderFrames));
  }
}

QString mp3(double seconds) {
  const QString path = QDir::tempPath() + QString("/korvo-bench-%1s.mp3").arg(seconds);
  if (QFileInfo::exists(path)) return path;
  const QString wav = path + ".wav";
  if (timeProcess("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds), "pinknoise",
                          "gain", "-12"}) < 0 ||
      timeProcess("lame", {"--quiet", "-b", "192", wav, path}) < 0)
    return QString();
  QFile::remove(wav);
  return path;
}

}  // namespace benchmedia
