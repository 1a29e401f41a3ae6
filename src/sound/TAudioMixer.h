#pragma once

#include <vector>

#include "sound/MixerDevice.h"

// The mixer as an object model: the open device's destination lines, their
// source lines (connections) and their controls, read once when the device
// is opened; and the two operations the volume and balance bars use.
// Line -1 is a destination's own line. UI thread only.
class TAudioMixer {
 public:
  struct Destination {
    MixerLineInfo line;
    std::vector<MixerLineInfo> connections;
  };
  // What ReadLineLevels finds: -1 where there is no (enabled) control.
  struct Levels {
    int left = -1, right = -1, mute = -1;
    bool volumeDisabled = false, muteDisabled = false;
  };

  // devices: the mixer devices there are (none is allowed); device 0 is
  // opened when there is one.
  explicit TAudioMixer(std::vector<MixerDevice*> devices);

  int MixerID() const { return mixerId_; }
  // Ignored unless v is below the device count; -1 closes.
  void setMixerID(int v);
  int deviceCount() const { return int(devices_.size()); }
  const std::vector<Destination>& Destinations() const { return destinations_; }

  bool ReadLineLevels(int destination, int connection, Levels* out);
  // -1 leaves that value alone; right -1 with a left writes left to both.
  bool WriteLineLevels(int destination, int connection, int left, int right, int mute);

 private:
  const MixerLineInfo* lineOf(int destination, int connection) const;
  static int channelsFor(const MixerControl& c, const MixerLineInfo& line);

  std::vector<MixerDevice*> devices_;
  MixerDevice* device_ = nullptr;
  int mixerId_ = -1;
  std::vector<Destination> destinations_;
};
