#include "playback/mci/MciEngines.h"

#include <QProcessEnvironment>

#include "playback/mci/CdAudioDevice.h"

namespace {
using Modes = TMediaPlayer::Modes;
using TimeFormats = TMediaPlayer::TimeFormats;

QString failure(const QString& path, const QString& why) { return EngineRegistry::fileNamePart(path) + ": " + why; }
}  // namespace

bool MediaPlayerEngine::start(const QString& path) {
  error_.clear();
  endTold_ = false;
  MediaPlayer.FileName = path;
  if (!MediaPlayer.Open() || !MediaPlayer.Play()) {
    error_ = failure(path, MediaPlayer.ErrorMessage());
    return false;
  }
  return true;
}

void MediaPlayerEngine::stop() {
  if (MediaPlayer.Mode() != Modes::mpStopped) MediaPlayer.Stop();
}

void MediaPlayerEngine::seek(int value) {
  endTold_ = false;
  MediaPlayer.setPosition(uint32_t(std::max(0, value)));
  MediaPlayer.Pause();  // stopped after the seek: nothing to toggle
  MediaPlayer.Play();
}

bool MediaPlayerEngine::takeEnd() {
  // Told once: a track that has ended stays at its end until it plays again.
  if (endTold_ || !MediaPlayer.atEnd()) return false;
  endTold_ = true;
  return true;
}

bool CdPlayerEngine::start(const QString& path) {
  error_.clear();
  endTold_ = false;
  track_ = CdAudioDevice::trackNumber(path);
  if (track_ == 0) {
    error_ = failure(path, "not a CD track (its name must be Track, a number and .cda)");
    return false;
  }
  CDPlayer.Drive = CdAudioDevice::driveFor(path, QProcessEnvironment::systemEnvironment());
  if (!CDPlayer.Open()) {
    error_ = failure(path, CDPlayer.ErrorMessage());
    return false;
  }
  CDPlayer.TimeFormat = TimeFormats::tfTMSF;
  const uint32_t length = CDPlayer.TrackLength(track_);
  if (length == 0) {
    error_ = failure(path, QStringLiteral("the disc has no audio track %1").arg(track_));
    return false;
  }
  CDPlayer.setPosition(tmsf(0));
  // Play the track to its own end: the next item follows through the
  // position timer, and nothing of this track is cut off.
  const int lastFrame = int(length >> 16 & 0xFF);
  CDPlayer.setEndPos(uint32_t(track_) | (length & 0xFFFF) << 8 | uint32_t(lastFrame) << 24);
  CDPlayer.Play();
  max_ = int(length & 0xFF) * 60 + int(length >> 8 & 0xFF);
  return true;
}

uint32_t CdPlayerEngine::tmsf(int seconds) const {
  return uint32_t(track_) | uint32_t(seconds / 60 & 0xFF) << 8 | uint32_t(seconds % 60) << 16;
}

void CdPlayerEngine::stop() {
  if (CDPlayer.Mode() != Modes::mpStopped) CDPlayer.Stop();
}

int CdPlayerEngine::position() const {
  const uint32_t p = CDPlayer.Position();
  // At the track's last frame the position already names the next track.
  if (int(p & 0xFF) != track_) return CDPlayer.atEnd() ? max_ : 0;
  return std::min(max_, int(p >> 8 & 0xFF) * 60 + int(p >> 16 & 0xFF));
}

void CdPlayerEngine::seek(int value) {
  endTold_ = false;
  CDPlayer.Pause();
  CDPlayer.TimeFormat = TimeFormats::tfTMSF;
  CDPlayer.setPosition(tmsf(std::clamp(value, 0, max_)));
  CDPlayer.Play();
}

bool CdPlayerEngine::takeEnd() {
  if (endTold_ || !CDPlayer.atEnd()) return false;
  endTold_ = true;
  return true;
}
