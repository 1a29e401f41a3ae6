/*
 * Keeps the FluidSynth functions in one macro list, which expands here to the members of a table
 * and in fluidApi() to the lookups that fill it.
 */
#pragma once

#include <fluidsynth.h>

#include "platform/LazyLibrary.h"

// FluidSynth, loaded on the first MIDI file (see LazyLibrary).
#define KORVO_FLUID_FUNCTIONS(X)                                                                                   \
  X(fluid_set_log_function) X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum)                \
  X(fluid_settings_setstr) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_write_float) \
  X(fluid_synth_system_reset) X(fluid_synth_all_sounds_off) X(new_fluid_player) X(delete_fluid_player)             \
  X(fluid_player_add_mem) X(fluid_player_play) X(fluid_player_get_status) X(fluid_player_get_total_ticks)          \
  X(fluid_player_get_current_tick) X(fluid_player_seek)

struct FluidApi {
  // A new FluidSynth call needs only its name in the list above: member and lookup both come from
  // it and cannot drift apart.
  KORVO_FLUID_FUNCTIONS(KORVO_API_MEMBER)
};

// The functions, or null with *why.
const FluidApi* fluidApi(QString* why = nullptr);
