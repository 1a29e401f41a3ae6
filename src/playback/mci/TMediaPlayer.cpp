/*
 * Runs one playback device at a time through feeder_ and translates between sample frames and the
 * packed values callers use. Open() picks and opens the device, notes its length and tracks, and
 * hands it to the feeder, which the other methods then steer. Inside, times are frames at the
 * mixer's rate; framesOf() and valueOf() convert them by the TimeFormat in force at the call. The
 * mode is not stored but worked out from open_, paused_ and the feeder.
 */
#include "playback/mci/TMediaPlayer.h"

#include <cstdio>

#include "audio/Mixer.h"
#include "platform/FileNames.h"
#include "playback/EngineRegistry.h"
#include "playback/mci/CdAudioDevice.h"
#include "playback/mci/SequencerDevice.h"
#include "playback/mci/WaveDevice.h"

namespace {
constexpr int64_t kFramesPerCdFrame = Mixer::kRate / 75;  // 588
constexpr int64_t kFramesPerSecond = Mixer::kRate;

// Whole CD frames, rounded down, with minutes in the low byte. 61.5 s is 2712150 frames, so cd is
// 4612, giving 1 minute, 1 second and 37 frames. Minutes stop at 255 to stay within their byte.
uint32_t packMsf(int64_t frames) {
  const int64_t cd = frames / kFramesPerCdFrame;
  const int64_t m = std::min<int64_t>(cd / (75 * 60), 255), s = cd / 75 % 60, f = cd % 75;
  return uint32_t(m) | uint32_t(s) << 8 | uint32_t(f) << 16;
}
}  // namespace

TMediaPlayer::TMediaPlayer(Mixer* mixer, DeviceUse* device, const char* threadName)
    : feeder_(mixer, device, MixerLine::WaveOut, threadName) {}

TMediaPlayer::~TMediaPlayer() = default;

TMediaPlayer::DeviceTypes TMediaPlayer::sniff(const QString& path) {
  char head[12] = {};
  if (std::FILE* f = std::fopen(FileNames::encode(path).constData(), "rb")) {
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The view covers only the bytes read, so a short file cannot match on the zeros behind them.
    const std::string_view h(head, n);
    if (h.substr(0, 4) == "MThd") return DeviceTypes::dtSequencer;
    if (n == 12 && (h.substr(0, 4) == "RIFF" || h.substr(0, 4) == "RIFX" || h.substr(0, 4) == "RF64") &&
        h.substr(8, 4) == "WAVE")
      return DeviceTypes::dtWaveAudio;
  }
  const QString ext = EngineRegistry::extensionOf(path);
  return ext == ".mid" || ext == ".midi" ? DeviceTypes::dtSequencer : DeviceTypes::dtWaveAudio;
}

bool TMediaPlayer::Open() {
  // The old device goes first, so a failed open leaves the player closed.
  Close();
  error_.clear();
  opened_ = DeviceType == DeviceTypes::dtAutoSelect ? sniff(FileName) : DeviceType;
  std::unique_ptr<MciDevice> device;
  if (!feeder_.hasSource())
    error_ = feeder_.sourceError().isEmpty() ? QStringLiteral("no sound output") : feeder_.sourceError();
  else if (opened_ == DeviceTypes::dtCDAudio)
    device = CdAudioDevice::open(Drive, &error_);
  else if (opened_ == DeviceTypes::dtSequencer)
    device = SequencerDevice::open(FileName, &error_);
  else
    device = WaveDevice::open(FileName, &error_);
  if (!device) return false;
  // Read these before the move below, which leaves device null.
  length_ = device->lengthFrames();
  tracks_ = device->tracks();
  feeder_.setLine(device->line());
  feeder_.load(std::move(device));
  open_ = true;
  return true;
}

void TMediaPlayer::Close() {
  if (!open_) return;
  feeder_.load(nullptr);
  open_ = paused_ = false;
  length_ = 0;
  tracks_.clear();
}

bool TMediaPlayer::Play() {
  if (!open_) {
    error_ = QStringLiteral("the device is not open");
    return false;
  }
  paused_ = false;
  feeder_.play();
  return true;
}

void TMediaPlayer::Stop() {
  // Clearing paused_ makes a later Pause() do nothing instead of playing on.
  paused_ = false;
  feeder_.pause();
}

void TMediaPlayer::Pause() {
  const Modes mode = Mode();
  if (mode == Modes::mpPlaying) {
    feeder_.pause();
    paused_ = true;
  } else if (mode == Modes::mpPaused) {
    Play();
  }
}

TMediaPlayer::Modes TMediaPlayer::Mode() const {
  if (!open_) return Modes::mpNotReady;
  // Tested before the feeder, which is also not playing while paused and would give mpStopped.
  if (paused_) return Modes::mpPaused;
  return feeder_.playing() && !feeder_.finished() ? Modes::mpPlaying : Modes::mpStopped;
}

bool TMediaPlayer::atEnd() const { return open_ && feeder_.finished(); }

int64_t TMediaPlayer::framesOf(uint32_t value) const {
  switch (TimeFormat) {
    case TimeFormats::tfMilliseconds:
      return int64_t(value) * kFramesPerSecond / 1000;
    case TimeFormats::tfMSF:
      return ((value & 0xFF) * 60 + (value >> 8 & 0xFF)) * kFramesPerSecond + (value >> 16 & 0xFF) * kFramesPerCdFrame;
    case TimeFormats::tfTMSF: {
      // With track 2 starting at frame 441000, track 2 and 5 seconds give 441000 + 220500 =
      // 661500.
      const int track = int(value & 0xFF);
      int64_t start = 0;
      for (const MciDevice::Track& t : tracks_)
        if (t.number == track) start = t.start;
      return start + ((value >> 8 & 0xFF) * 60 + (value >> 16 & 0xFF)) * kFramesPerSecond +
             (value >> 24 & 0xFF) * kFramesPerCdFrame;
    }
  }
  return 0;
}

uint32_t TMediaPlayer::valueOf(int64_t frame) const {
  switch (TimeFormat) {
    case TimeFormats::tfMilliseconds:
      // In seconds and the rest, so no frame count overflows on the way.
      return uint32_t(std::clamp<int64_t>(frame / kFramesPerSecond * 1000 + frame % kFramesPerSecond * 1000 / kFramesPerSecond,
                                          0, UINT32_MAX));
    case TimeFormats::tfMSF:
      return packMsf(frame);
    case TimeFormats::tfTMSF: {
      // The track the frame is in; past the last, the last one's end.
      const MciDevice::Track* in = nullptr;
      // The last match wins, which relies on the tracks being in order of their start.
      for (const MciDevice::Track& t : tracks_)
        if (frame >= t.start) in = &t;
      if (!in) return 0;
      // The three MSF bytes move up by one to leave the low byte to the track number.
      return uint32_t(in->number) | packMsf(frame - in->start) << 8;
    }
  }
  return 0;
}

uint32_t TMediaPlayer::Position() const { return open_ ? valueOf(feeder_.position()) : 0; }

void TMediaPlayer::setPosition(uint32_t value) {
  if (!open_) return;
  // Stop() also drops a pause, so the mode after a seek is mpStopped.
  Stop();
  feeder_.seek(framesOf(value));
}

void TMediaPlayer::setEndPos(uint32_t value) {
  // Converted now: a later change of TimeFormat does not move the end already set.
  if (open_) feeder_.setEnd(framesOf(value));
}

uint32_t TMediaPlayer::Length() const {
  if (!open_) return 0;
  // A total length belongs to no track, so it is given as plain MSF.
  if (TimeFormat == TimeFormats::tfTMSF) return packMsf(length_);
  return valueOf(length_);
}

uint32_t TMediaPlayer::TrackLength(int track) const {
  for (const MciDevice::Track& t : tracks_)
    if (t.number == track)
      return TimeFormat == TimeFormats::tfMilliseconds ? valueOf(t.length) : packMsf(t.length);
  return 0;
}

int TMediaPlayer::Tracks() const { return int(tracks_.size()); }
