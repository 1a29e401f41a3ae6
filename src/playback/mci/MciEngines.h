#pragma once

#include "playback/PlaybackEngine.h"
#include "playback/mci/TMediaPlayer.h"

// Wave and MIDI files for the controller: `MediaPlayer`, its device chosen
// from the file, positions in its default time format, milliseconds.
class MediaPlayerEngine : public PlaybackEngine {
 public:
  MediaPlayerEngine(Mixer* mixer, DeviceUse* device) : MediaPlayer(mixer, device, "korvo-media") {}
  EngineKind kind() const override { return EngineKind::MediaPlayer; }
  bool start(const QString& path) override;
  void pause() override { MediaPlayer.Pause(); }
  void resume() override { MediaPlayer.Play(); }
  void stop() override;
  void release() override { MediaPlayer.Close(); }
  int seekMaximum() const override { return int(MediaPlayer.Length()); }
  int position() const override { return int(MediaPlayer.Position()); }
  void seek(int value) override;
  QString lastError() const override { return error_; }
  bool takeEnd() override;
  int elapsedSeconds() const override { return position() / 1000; }
  int lengthSeconds() const override { return seekMaximum() / 1000; }
  long long elapsedMs() const override { return std::max(0, position()); }
  QString endError() const override { return MediaPlayer.endError(); }

  TMediaPlayer MediaPlayer;

 private:
  QString error_;
  bool endTold_ = false;
};

// Audio-CD tracks: `CDPlayer`, shareable, in tracks-minutes-seconds-frames;
// the seek bar counts seconds of the track, and a track plays to its own
// end and no further.
class CdPlayerEngine : public PlaybackEngine {
 public:
  CdPlayerEngine(Mixer* mixer, DeviceUse* device) : CDPlayer(mixer, device, "korvo-cd") {
    CDPlayer.DeviceType = TMediaPlayer::DeviceTypes::dtCDAudio;
    CDPlayer.Shareable = true;
  }
  EngineKind kind() const override { return EngineKind::CdPlayer; }
  bool start(const QString& path) override;
  void pause() override { CDPlayer.Pause(); }
  void resume() override { CDPlayer.Play(); }
  void stop() override;
  void release() override { CDPlayer.Close(); }
  int seekMaximum() const override { return max_; }
  int position() const override;
  void seek(int value) override;
  QString lastError() const override { return error_; }
  bool takeEnd() override;
  int elapsedSeconds() const override { return position(); }
  int lengthSeconds() const override { return max_; }
  QString endError() const override { return CDPlayer.endError(); }

  TMediaPlayer CDPlayer;

 private:
  uint32_t tmsf(int seconds) const;

  int track_ = 0;
  int max_ = 0;
  QString error_;
  bool endTold_ = false;
};
