/*
 * Presents the player's mixer through numbered lines and controls, and stores its levels in an INI
 * file. No level is cached here: reads and writes go through controlOf() to the Mixer's own
 * Control, so changes made elsewhere are seen at once.
 */
#include "sound/SoftwareMixerDevice.h"

#include <algorithm>

#include "platform/IniFile.h"

namespace {

// Control ids: the master's volume 1 and mute 2; connection c's 10 + 2c
// and 11 + 2c.
constexpr uint32_t kMasterVolume = 1, kMasterMute = 2, kFirstConnection = 10;

// The mute id must be volumeId + 1, as isMuteControl() and controlOf() work back from that
// pairing.
MixerLineInfo lineWithControls(const QString& name, uint32_t volumeId) {
  MixerLineInfo l;
  l.name = name;
  l.channels = 2;
  l.controls = {MixerControl{volumeId, MixerControlType::Volume, 0, 0},
                MixerControl{volumeId + 1, MixerControlType::Mute, MixerControlFlag::Uniform, 0}};
  return l;
}

// Indexed by connection number, so the order must match Mixer::lineNames().
const MixerLine kLines[] = {MixerLine::WaveOut, MixerLine::Midi, MixerLine::CdAudio};

// Id 13 gives 13 - 10 = 3, odd, so a mute; 14 gives 4, a volume. Ids past the last line are not
// ruled out here, so callers check controlOf() first.
bool isMuteControl(uint32_t id) {
  return id == kMasterMute || (id >= kFirstConnection && (id - kFirstConnection) % 2 == 1);
}

}  // namespace

std::optional<MixerLineInfo> SoftwareMixerDevice::destination(int d) const {
  if (d != 0) return std::nullopt;
  return lineWithControls(Mixer::destinationName(), kMasterVolume);
}

std::optional<MixerLineInfo> SoftwareMixerDevice::connection(int d, int c) const {
  if (d != 0 || c < 0 || c >= 3) return std::nullopt;
  return lineWithControls(Mixer::lineNames()[c], kFirstConnection + uint32_t(c) * 2);
}

// A line's volume and mute ids share one Control: 14 and 15 both give index 2, CdAudio. Other ids
// give nullptr.
Mixer::Control* SoftwareMixerDevice::controlOf(uint32_t id) const {
  if (id == kMasterVolume || id == kMasterMute) return &mixer_.master();
  if (id >= kFirstConnection && id < kFirstConnection + 6) return &mixer_.line(kLines[(id - kFirstConnection) / 2]);
  return nullptr;
}

bool SoftwareMixerDevice::details(uint32_t control, int channels, int, std::vector<int32_t>* values) {
  Mixer::Control* c = controlOf(control);
  if (!c || channels < 1) return false;
  values->clear();
  if (isMuteControl(control)) {
    values->assign(size_t(channels), c->mute ? 1 : 0);
  } else {
    values->push_back(c->left);
    if (channels > 1) values->push_back(c->right);
    // Channels past the second repeat the right level: four channels read left, right, right,
    // right.
    values->resize(size_t(channels), c->right);
  }
  return true;
}

bool SoftwareMixerDevice::setDetails(uint32_t control, int channels, int, const std::vector<int32_t>& values) {
  Mixer::Control* c = controlOf(control);
  if (!c || channels < 1 || values.empty()) return false;
  if (isMuteControl(control)) {
    c->mute = values[0] != 0;
    return true;
  }
  // Clamping comes before the narrowing cast, which would otherwise wrap 70000 to 4464.
  const auto level = [](int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, Mixer::kFullScale)); };
  c->left = level(values[0]);
  // A single channel or a single value sets both sides alike.
  c->right = level(channels > 1 && values.size() > 1 ? values[1] : values[0]);
  return true;
}

void SoftwareMixerDevice::load(const QString& path) {
  IniFile ini(path);
  // The current level serves as the default, so a missing key changes nothing.
  const auto read = [&](const QString& section, Mixer::Control& c) {
    c.left = uint16_t(std::clamp<int>(ini.readInteger(section, "Left", c.left), 0, Mixer::kFullScale));
    c.right = uint16_t(std::clamp<int>(ini.readInteger(section, "Right", c.right), 0, Mixer::kFullScale));
    c.mute = ini.readBool(section, "Mute", c.mute);
  };
  read(Mixer::destinationName(), mixer_.master());
  for (int i = 0; i < 3; ++i) read(Mixer::lineNames()[i], mixer_.line(kLines[i]));
}

// The line names are the section names in both directions, so renaming a line orphans its stored
// levels. Success is known only from endBatch(); error may be null.
bool SoftwareMixerDevice::save(const QString& path, QString* error) const {
  IniFile ini(path);
  ini.beginBatch();
  const auto write = [&](const QString& section, const Mixer::Control& c) {
    ini.writeInteger(section, "Left", c.left);
    ini.writeInteger(section, "Right", c.right);
    ini.writeBool(section, "Mute", c.mute);
  };
  write(Mixer::destinationName(), mixer_.master());
  for (int i = 0; i < 3; ++i) write(Mixer::lineNames()[i], mixer_.line(kLines[i]));
  if (ini.endBatch()) return true;
  if (error) *error = ini.lastError();
  return false;
}
