#pragma once

#include <QString>

#include "audio/Mixer.h"
#include "sound/MixerDevice.h"

// The player's own mixer as a mixer device: destination 0 "Master" with
// the connections "Wave Out", "MIDI" and "CD Audio", each line a volume
// control (0 … 65535 a channel) and a mute control. A system's mixer keeps
// its levels between runs; this one keeps them in a file of its own
// (an INI file replaced whole at each save).
class SoftwareMixerDevice : public MixerDevice {
 public:
  explicit SoftwareMixerDevice(Mixer& mixer) : mixer_(mixer) {}

  int destinationCount() const override { return 1; }
  std::optional<MixerLineInfo> destination(int d) const override;
  int connectionCount(int d) const override { return d == 0 ? 3 : 0; }
  std::optional<MixerLineInfo> connection(int d, int c) const override;
  bool details(uint32_t control, int channels, int items, std::vector<int32_t>* values) override;
  bool setDetails(uint32_t control, int channels, int items, const std::vector<int32_t>& values) override;

  // The levels of every line, from and to path ("KorvoMixer.ini"); a file
  // that is missing or unreadable leaves the levels as they are.
  void load(const QString& path);
  bool save(const QString& path, QString* error) const;

 private:
  Mixer::Control* controlOf(uint32_t id) const;
  Mixer& mixer_;
};
