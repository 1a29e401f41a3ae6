#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A mixer device as the volume and balance controls see it: destination
// lines, each with source lines ("connections"), each line with controls
// read and set as lists of values. The control types and flags are the
// platform mixer's own numbers, so the control logic reads as it always
// has. Note on threads: UI thread only.
namespace MixerControlType {
constexpr uint32_t Volume = 0x50030001;
constexpr uint32_t Mute = 0x20010002;
constexpr uint32_t Mixer = 0x71010001;        // one on/off item per source
constexpr uint32_t Multiplexer = 0x70010001;  // one source chosen of many
}  // namespace MixerControlType

namespace MixerControlFlag {
constexpr uint32_t Uniform = 1;  // one value for all channels
constexpr uint32_t Multiple = 2;  // a value per item
constexpr uint32_t Disabled = 0x80000000;
}  // namespace MixerControlFlag

struct MixerControl {
  uint32_t id = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  int items = 0;  // for Multiple controls
};

struct MixerLineInfo {
  QString name;  // at most 64 characters
  int channels = 2;
  // Empty and !controlsRead when the controls could not be read.
  bool controlsRead = true;
  std::vector<MixerControl> controls;
};

class MixerDevice {
 public:
  virtual ~MixerDevice() = default;
  virtual int destinationCount() const = 0;
  virtual std::optional<MixerLineInfo> destination(int d) const = 0;
  virtual int connectionCount(int d) const = 0;
  virtual std::optional<MixerLineInfo> connection(int d, int c) const = 0;
  // channels × max(items, 1) values, channel by channel within each item.
  virtual bool details(uint32_t control, int channels, int items, std::vector<int32_t>* values) = 0;
  virtual bool setDetails(uint32_t control, int channels, int items, const std::vector<int32_t>& values) = 0;
};
