#pragma once

#include <QString>
#include <memory>

#include "playback/mci/MciDevice.h"

// The "waveaudio" device: a file libsndfile reads (WAV in PCM of 8 to 32
// bits, float, A-law, µ-law, ADPCM, big-endian RIFX, WAVE_FORMAT_EXTENSIBLE
// and RF64, and the other formats libsndfile knows), resampled to the
// mixer's rate, on "Wave Out". More than two channels are folded into two.
namespace WaveDevice {
// Null with *error saying why ("file not found", "unsupported WAV
// encoding", ...).
std::unique_ptr<MciDevice> open(const QString& path, QString* error);
}  // namespace WaveDevice
