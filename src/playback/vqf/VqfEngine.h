#pragma once

#include <QString>
#include <atomic>
#include <mutex>

#include "audio/AudioOutput.h"
#include "playback/PlaybackEngine.h"
#include "playback/vqf/lib/VqfApi.h"

class AudioSource;
class Mixer;

// VQF items for the controller, played by the VQF decoder library through
// the binding. The engine is the library's host: its mixer source on the
// "Wave Out" line takes what the library decodes. VQF items have no seek
// bar; the time display and the end come from the library's elapsed and
// total times.
class VqfEngine : public PlaybackEngine {
 public:
  VqfEngine(Mixer* mixer, DeviceUse* device);
  ~VqfEngine() override;
  EngineKind kind() const override { return EngineKind::Vqf; }
  bool start(const QString& path) override;
  void pause() override;
  void resume() override;
  void stop() override;
  int seekMaximum() const override { return 0; }
  int position() const override { return 0; }
  void seek(int) override {}
  QString lastError() const override { return error_; }
  // The elapsed and total texts have met (told once).
  bool takeEnd() override;
  int elapsedSeconds() const override;
  int lengthSeconds() const override;

 private:
  // The host table's functions: called by the library on its thread, or
  // inside an entry point.
  static size_t hostWrite(void* context, const float* frames, size_t count) noexcept;
  static uint64_t hostHeard(void* context) noexcept;
  static void hostFlush(void* context) noexcept;
  static void hostSetActive(void* context, int active) noexcept;
  static void hostReport(void* context, const char* message) noexcept;

  Mixer* mixer_;
  DeviceClaim device_;
  AudioSource* source_ = nullptr;
  QString sourceError_;
  VqfHost host_{};
  std::atomic<uint64_t> heardBase_{0};
  mutable std::mutex reportLock_;
  QString report_;  // under reportLock_

  QString path_;
  QString error_;
  bool started_ = false;
  bool endTold_ = false;
};
