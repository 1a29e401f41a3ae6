#pragma once

#include <SDL2/SDL.h>

#include <array>

#include "audio/AudioOutput.h"

// The system's sound device through SDL (PulseAudio, PipeWire or ALSA).
class SdlOutput : public AudioOutput {
 public:
  static constexpr Uint16 kBufferFrames = 4096;
  ~SdlOutput() override;
  bool open(Mixer* mixer, QString* error) override;
  void close() override;
  bool healthy() const override;
  QString name() const override { return QStringLiteral("sdl"); }
  bool isDevice() const override { return true; }

 private:
  // SDL's audio thread; nothing may escape into SDL.
  static void callback(void* self, Uint8* stream, int len) noexcept;
  const struct SdlApi* sdl_ = nullptr;
  Mixer* mixer_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  // The mix is made here a slice at a time and written to SDL's buffer.
  static constexpr size_t kSliceFrames = 1024;
  std::array<float, kSliceFrames * 2> slice_{};
};
