#include "audio/SdlOutput.h"

#include "audio/Mixer.h"
#include "audio/SdlApi.h"

SdlOutput::~SdlOutput() { close(); }

bool SdlOutput::open(Mixer* mixer, QString* error) {
  close();
  mixer_ = mixer;
  sdl_ = sdlApi(error);
  if (!sdl_) return false;
  if (sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = QString::fromUtf8(sdl_->SDL_GetError());
    return false;
  }
  initialised_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = Mixer::kRate;
  // 16-bit samples, as sound servers' sinks commonly take them: half the
  // bytes through SDL's buffer and the server's shared memory, and nothing
  // for the server to convert.
  want.format = AUDIO_S16SYS;
  want.channels = Mixer::kChannels;
  // A buffer for playback, not for games (about 93 ms), so SDL's audio
  // thread wakes far less often. Volume, balance and seeking act in the
  // mixer, before this buffer, so they stay prompt.
  want.samples = kBufferFrames;
  want.callback = &SdlOutput::callback;
  want.userdata = this;
  device_ = sdl_->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (error) *error = QString::fromUtf8(sdl_->SDL_GetError());
    close();
    return false;
  }
  // SDL fills one buffer while the sound server plays the one before (SDL
  // asks the server for a latency of one buffer).
  mixer->setOutputLatencyFrames(size_t(have.samples) * 2);
  sdl_->SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlOutput::close() {
  if (device_) sdl_->SDL_CloseAudioDevice(device_);
  if (mixer_) mixer_->setOutputLatencyFrames(0);
  device_ = 0;
  if (initialised_) sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
  initialised_ = false;
}

bool SdlOutput::healthy() const {
  // A lost device stops; we never stop ours while it is open.
  return device_ != 0 && sdl_->SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

void SdlOutput::callback(void* self, Uint8* stream, int len) noexcept {
  auto* out = static_cast<SdlOutput*>(self);
  auto* pcm = reinterpret_cast<int16_t*>(stream);
  size_t frames = size_t(len) / (sizeof(int16_t) * Mixer::kChannels);
  while (frames > 0) {
    const size_t n = std::min(frames, kSliceFrames);
    out->mixer_->render(out->slice_.data(), n);
    Mixer::toPcm16(out->slice_.data(), pcm, n * Mixer::kChannels);
    pcm += n * Mixer::kChannels;
    frames -= n;
  }
}
