#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "audio/Mixer.h"

#include "playback/PlayerView.h"
#include "playback/xaudio/XaudioCommands.h"

namespace benchmedia {
// A cached MP3 of a test sweep in the system's temporary folder; made with
// sox and lame on first use. Empty when they are missing.
QString mp3(double seconds);
// Runs a program and returns its wall time in seconds, or -1.
double timeProcess(const QString& program, const QStringList& args);
// Pulls the mixer as a null output that does not wait for the clock would,
// as fast as the players fill it, until finished() holds (asked only when
// nothing is buffered: a player ends with its buffer heard).
void renderUntil(Mixer& mixer, const std::function<bool()>& finished);
}  // namespace benchmedia

// Takes the MPEG player's commands and does nothing.
class NullXaudio : public XaudioCommands {
 public:
  void InputOpen(const QString&) override {}
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  void InputSeek(unsigned, unsigned) override {}
  void OutputClose() override {}
  void Exit() override {}
  void SetCodecEqualizer(const std::optional<CodecEqualizer>&) override {}
};

class NullView : public PlayerView {
 public:
  void setApplicationTitle(const QString&) override {}
  void ShowTrackName(const QString&) override {}
  void setSeekMaximum(int) override {}
  void setSeekPosition(int) override {}
  int seekPosition() const override { return 0; }
  int seekMaximum() const override { return 0; }
  void setStreamInfo(const QString&, const QString&) override {}
  void setTimeCodeCaption(const QString&) override {}
  void repaintAnalyser() override {}
  void SelectMixerLine(MixerLine) override {}
  void showError(const QString&) override {}
};
