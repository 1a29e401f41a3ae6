#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include "playback/PlayerView.h"
#include "playback/xaudio/XaudioCommands.h"

namespace testmedia {

// Makes an MP3 of a test signal (a sweep, so alignment is unambiguous)
// with sox and lame. Returns false when those tools are missing.
bool makeMp3(const QString& path, double seconds, int rate = 44100, int channels = 2,
             const QString& extraLameArgs = QString());
bool run(const QString& program, const QStringList& args, int timeoutMs = 60000);
bool haveTool(const QString& name);
// The path of a file of tests/fixtures; empty when it is not there,
// which fails the test when CI is set.
QString fixture(const QString& name);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Polls pred every 20 ms until it holds or timeoutMs has passed.
template <class P>
bool waitFor(P pred, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The same, running the event loop meanwhile (for players whose reports
// arrive as events), every 2 ms.
template <class P>
bool waitProcessingEvents(P pred, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Decoded 16-bit stereo samples of a WAV file (data chunk only).
std::vector<int16_t> readWav(const QString& path, int* rate = nullptr, int* channels = nullptr);

}  // namespace testmedia

#define SKIP_WITHOUT_FIXTURE(var, name)                                           \
  const QString var = testmedia::fixture(name);                                   \
  if (var.isEmpty()) GTEST_SKIP() << "tests/fixtures/" name " is not here"

// Records every command, one string each, in the order sent.
class FakeXaudio : public XaudioCommands {
 public:
  QStringList log;
  void InputOpen(const QString& p) override { log << "InputOpen " + p; }
  void Play() override { log << "Play"; }
  void Pause() override { log << "Pause"; }
  void Stop() override { log << "Stop"; }
  void InputSeek(unsigned o, unsigned r) override { log << QString("InputSeek %1 %2").arg(o).arg(r); }
  void OutputClose() override { log << "OutputClose"; }
  void Exit() override { log << "Exit"; }
  void SetCodecEqualizer(const std::optional<CodecEqualizer>& l) override { log << (l ? "EQ on" : "EQ off"); }
};

// Keeps what the logic shows.
class FakeView : public PlayerView {
 public:
  QString title, trackName, kbps, khz, timeCode;
  MixerLine mixerLine = MixerLine::CdAudio;
  int seekMax = 0, seekPos = 0, analyserRepaints = 0;
  void setApplicationTitle(const QString& t) override { title = t; }
  void ShowTrackName(const QString& t) override { trackName = t; }
  void setSeekMaximum(int m) override { seekMax = m; }
  void setSeekPosition(int v) override { seekPos = v; }
  int seekPosition() const override { return seekPos; }
  int seekMaximum() const override { return seekMax; }
  void setStreamInfo(const QString& k, const QString& h) override { kbps = k; khz = h; }
  void setTimeCodeCaption(const QString& c) override { timeCode = c; }
  void repaintAnalyser() override { ++analyserRepaints; }
  void SelectMixerLine(MixerLine l) override { mixerLine = l; }
  QStringList errors;
  void showError(const QString& text) override { errors << text; }
};

#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
