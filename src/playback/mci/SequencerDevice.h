#pragma once

#include <QString>
#include <memory>

#include "playback/mci/MciDevice.h"

// The "sequencer" device: a Standard MIDI File (format 0, 1 or 2) played by
// FluidSynth with a General MIDI SoundFont (SoundFonts.h), on "MIDI". The
// synth runs on the player's thread, timed by the samples it renders, so
// what is heard is what `fluidsynth -F` writes for the same file.
namespace SequencerDevice {
// Null with *error saying why ("file not found", "not a MIDI file",
// "no SoundFont found: ...").
std::unique_ptr<MciDevice> open(const QString& path, QString* error);
}  // namespace SequencerDevice
