/*
 * Finds and changes a line's volume and mute on the open device. setMixerID() takes a snapshot of
 * the lines and their controls; ReadLineLevels() and WriteLineLevels() pick control ids and flags
 * from it through lineOf(), but exchange the values with the device at each call. Both look among
 * the line's own controls first and turn to the destination's source switch when a connection has
 * no mute there. Lines that change on the device later are seen only after another setMixerID().
 */
#include "sound/TAudioMixer.h"

namespace {

bool isLevelControl(const MixerControl& c) {
  return (c.type == MixerControlType::Volume || c.type == MixerControlType::Mute) &&
         !(c.flags & MixerControlFlag::Multiple);
}

// A type counts when it has all the bits of either constant. Volume, 0x50030001, leaves 0x50010001
// under the Multiplexer mask and is refused.
bool isSourceSwitch(const MixerControl& c) {
  return (c.type & MixerControlType::Mixer) == MixerControlType::Mixer ||
         (c.type & MixerControlType::Multiplexer) == MixerControlType::Multiplexer;
}

}  // namespace

TAudioMixer::TAudioMixer(std::vector<MixerDevice*> devices) : devices_(std::move(devices)) {
  if (!devices_.empty()) setMixerID(0);
}

void TAudioMixer::setMixerID(int v) {
  if (v >= deviceCount()) return;
  // The old state is dropped before the test for a negative v, so closing leaves no line for
  // lineOf() to find, and a refill starts from an empty list.
  device_ = nullptr;
  mixerId_ = -1;
  destinations_.clear();
  if (v < 0) return;
  device_ = devices_[size_t(v)];
  mixerId_ = v;
  // Lines that cannot be read are left out: the indices follow the reads.
  for (int d = 0; d < device_->destinationCount(); ++d) {
    const std::optional<MixerLineInfo> line = device_->destination(d);
    if (!line) continue;
    Destination dest{*line, {}};
    for (int c = 0; c < device_->connectionCount(d); ++c)
      if (const std::optional<MixerLineInfo> source = device_->connection(d, c)) dest.connections.push_back(*source);
    destinations_.push_back(std::move(dest));
  }
}

// The pointer leads into destinations_ and is good only until setMixerID() rebuilds that list.
const MixerLineInfo* TAudioMixer::lineOf(int destination, int connection) const {
  if (destination < 0 || destination >= int(destinations_.size())) return nullptr;
  const Destination& d = destinations_[size_t(destination)];
  // Has to come before the range check, which would refuse -1 as negative.
  if (connection == -1) return &d.line;
  if (connection < 0 || connection >= int(d.connections.size())) return nullptr;
  return &d.connections[size_t(connection)];
}

int TAudioMixer::channelsFor(const MixerControl& c, const MixerLineInfo& line) {
  // The floor of 1 means a line reporting 0 channels still gets a list with one value in it.
  return (c.flags & MixerControlFlag::Uniform) ? 1 : std::max(1, line.channels);
}

bool TAudioMixer::ReadLineLevels(int destination, int connection, Levels* out) {
  *out = Levels{};
  const MixerLineInfo* line = lineOf(destination, connection);
  // The levels are already reset here, so a caller that ignores false finds -1 in all three and
  // both disabled flags false.
  if (!device_ || !line || !line->controlsRead) return false;
  std::vector<int32_t> v;
  for (const MixerControl& c : line->controls) {
    if (out->left != -1 && out->mute != -1) break;
    if (!isLevelControl(c)) continue;
    const int channels = channelsFor(c, *line);
    // A control that cannot be read is passed over, and a later one of the same type may still
    // supply the value.
    if (!device_->details(c.id, channels, 0, &v) || v.empty()) continue;
    const bool disabled = c.flags & MixerControlFlag::Disabled;
    if (c.type == MixerControlType::Volume && out->left == -1) {
      out->volumeDisabled = disabled;
      if (!disabled) {
        out->left = v[0];
        // right stays -1 for a single-channel control; it is not filled in from left.
        if (channels > 1 && v.size() > 1) out->right = v[1];
      }
    } else if (c.type == MixerControlType::Mute && out->mute == -1) {
      out->muteDisabled = disabled;
      if (!disabled) out->mute = v[0] != 0 ? 1 : 0;
    }
  }
  // A source without a mute of its own is muted through its destination's
  // mixer or multiplexer control: one item per source.
  if (out->mute == -1 && connection != -1) {
    const MixerLineInfo& dest = destinations_[size_t(destination)].line;
    for (const MixerControl& c : dest.controls) {
      if (out->mute != -1) break;
      if (!isSourceSwitch(c)) continue;
      const int items = (c.flags & MixerControlFlag::Multiple) ? c.items : 0;
      // Room for every item the control has, whatever the line says.
      if (device_->details(c.id, channelsFor(c, dest), items, &v) && connection < int(v.size()))
        out->mute = v[size_t(connection)];
    }
  }
  // A control that is absent or unreadable is reported as disabled, just like one that carries the
  // flag.
  if (out->left == -1) out->volumeDisabled = true;
  if (out->mute == -1) out->muteDisabled = true;
  return true;
}

bool TAudioMixer::WriteLineLevels(int destination, int connection, int left, int right, int mute) {
  const MixerLineInfo* line = lineOf(destination, connection);
  if (!device_ || !line || !line->controlsRead) return false;
  // A value to be left alone counts as done from the start. right matters only together with left:
  // left -1 with right 500 writes no volume.
  bool volumeDone = left == -1, muteDone = mute == -1;
  for (const MixerControl& c : line->controls) {
    if (volumeDone && muteDone) break;
    if (!isLevelControl(c)) continue;
    const int channels = channelsFor(c, *line);
    if (c.type == MixerControlType::Volume && !volumeDone) {
      std::vector<int32_t> v(size_t(channels), left);
      // Only the second channel takes right; with four channels, left 100 and right 300 give 100,
      // 300, 100, 100.
      if (channels > 1) v[1] = right == -1 ? left : right;
      device_->setDetails(c.id, channels, 0, v);
      volumeDone = true;
    } else if (c.type == MixerControlType::Mute && !muteDone) {
      device_->setDetails(c.id, channels, 0, std::vector<int32_t>(size_t(channels), mute));
      muteDone = true;
    }
  }
  // Only a connection has this second way to be muted; a destination without a mute control is
  // left as it is.
  if (!muteDone && connection != -1) {
    const MixerLineInfo& dest = destinations_[size_t(destination)].line;
    for (const MixerControl& c : dest.controls) {
      if (!isSourceSwitch(c)) continue;
      muteDone = true;
      const int items = (c.flags & MixerControlFlag::Multiple) ? c.items : 0;
      const int channels = channelsFor(c, dest);
      std::vector<int32_t> v;
      // The read also sizes v, so a connection beyond the items the device returns writes nothing.
      if (device_->details(c.id, channels, items, &v) && connection < int(v.size())) {
        std::fill(v.begin(), v.begin() + std::min<long>(long(v.size()), std::max(items, 1)), 0);
        v[size_t(connection)] = mute;
        device_->setDetails(c.id, channels, items, v);
      }
      break;
    }
  }
  // True means the line was found with its controls read; the results of the device writes are not
  // part of it.
  return true;
}
