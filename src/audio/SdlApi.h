#pragma once

#include <SDL2/SDL.h>

#include "platform/LazyLibrary.h"

// SDL, loaded when the sound device is first opened (see LazyLibrary): it
// brings some thirty libraries of its own (PulseAudio, ALSA, D-Bus, X11
// and Wayland pieces) that a start, a hand-off or a null-output run would
// otherwise map and relocate before the window.
#define KORVO_SDL_FUNCTIONS(X)                                                                              \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) \
  X(SDL_CloseAudioDevice) X(SDL_GetAudioDeviceStatus)

struct SdlApi {
  KORVO_SDL_FUNCTIONS(KORVO_API_MEMBER)
};

// The functions, or null with *why.
const SdlApi* sdlApi(QString* why = nullptr);
