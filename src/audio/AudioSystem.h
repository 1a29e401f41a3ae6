#pragma once

#include <QObject>
#include <memory>

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"

class QTimer;

// The process's one mixer and the output that plays it, chosen by
// KORVO_AUDIO: "sdl" (default), "null", or "wav:PATH". An output that
// cannot be opened, or that is lost while playing, is replaced by the null
// output with a message on stderr; playback goes on silently.
// UI thread only.
class AudioSystem : public QObject {
  Q_OBJECT
 public:
  static AudioSystem& instance();
  // Stops the output; the mixer and its sources stay valid.
  static void shutdown();

  Mixer& mixer() { return mixer_; }
  QString outputName() const { return output_ ? output_->name() : QString(); }

 private:
  AudioSystem();
  ~AudioSystem() override;
  void start();
  void fallBackToNull(const QString& why);

  Mixer mixer_;
  std::unique_ptr<AudioOutput> output_;
  QTimer* watch_ = nullptr;
};
