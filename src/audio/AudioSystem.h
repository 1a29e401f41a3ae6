#pragma once

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"

class QTimer;

// The process's one mixer and the output that plays it, chosen by
// KORVO_AUDIO: "sdl" (default), "null", or "wav:PATH". The sound device is
// taken when something starts playing and released shortly after the last
// player stopped needing it, so other programs can use it meanwhile. An
// output that cannot be opened, or that is lost while playing, is replaced
// by the silent output with a message on stderr, and playback goes on;
// the next Play tries the device again. UI thread only.
class AudioSystem : public QObject, public DeviceUse {
  Q_OBJECT
 public:
  using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
  // How long the device stays open after the last user let it go: a new
  // track (OutputClose, then Play) keeps it.
  static constexpr int kReleaseAfterMs = 500;

  static AudioSystem& instance();
  // Stops the output; the mixer and its sources stay valid.
  static void shutdown();

  // An audio system of its own, with its outputs made by makeOutput.
  explicit AudioSystem(OutputFactory makeOutput);
  ~AudioSystem() override;

  Mixer& mixer() { return mixer_; }
  QString outputName() const { return output_ ? output_->name() : QString(); }
  // Whether the configured output (not the silent stand-in) is open.
  bool outputOpen() const { return output_ && !standIn_; }

  void setDeviceNeeded(const void* user, bool needed) override;
  // Opens the output once, so a missing device is reported at start (the
  // player calls it once its window shows: opening a sound server's device
  // takes longer than the window), then lets a device go unless something
  // plays. Nothing when the output is open already.
  void probe();

 private:
  // Opens the configured output, or the silent one with a message.
  void openOutput();
  void fallBackToNull(const QString& why);
  void release();

  OutputFactory makeOutput_;
  Mixer mixer_;
  std::unique_ptr<AudioOutput> output_;
  bool standIn_ = false;  // output_ is the silent output standing in
  QString lastComplaint_;
  QSet<const void*> users_;
  QTimer* watch_ = nullptr;
  QTimer* releaseTimer_ = nullptr;
};
