#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "audio/SourceFeeder.h"
#include "playback/mci/MciDevice.h"

class DeviceUse;
class Mixer;

// A media-player control that is never shown: the program drives it only
// through its operations, as a media control interface device would be
// driven. open (closing what was open), play, stop, the pause toggle, seek
// (Position), the time format, lengths, the position and the mode. Its
// device decodes on the control's own thread into the mixer.
//
// Positions and lengths are in TimeFormat: milliseconds (the wave and
// sequencer devices' default), MSF (byte 0 minutes, byte 1 seconds, byte 2
// frames of 1/75 s, from the start of the medium) or TMSF (byte 0 the
// track, then minutes, seconds and frames within that track).
// UI thread only.
class TMediaPlayer {
 public:
  enum class DeviceTypes { dtAutoSelect, dtWaveAudio, dtSequencer, dtCDAudio };
  enum class TimeFormats { tfMilliseconds, tfMSF, tfTMSF };
  enum class Modes { mpNotReady, mpStopped, mpPlaying, mpSeeking, mpPaused, mpOpen };

  TMediaPlayer(Mixer* mixer, DeviceUse* device, const char* threadName);
  ~TMediaPlayer();

  // The element to open (wave and MIDI); chosen by its content, else by
  // its extension, when DeviceType is dtAutoSelect.
  QString FileName;
  DeviceTypes DeviceType = DeviceTypes::dtAutoSelect;
  // The CD drive or disc image of dtCDAudio.
  QString Drive;
  // Opened so that other programs may use the device meanwhile.
  bool Shareable = false;
  TimeFormats TimeFormat = TimeFormats::tfMilliseconds;

  // False with ErrorMessage() set (the device's own words).
  bool Open();
  void Close();
  bool Play();
  void Stop();
  // Pauses when playing, plays on when paused, else nothing.
  void Pause();
  uint32_t Position() const;
  // Seeks (the device stops there, as a seek does).
  void setPosition(uint32_t value);
  // Where the next Play stops (in TimeFormat); cleared by Open.
  void setEndPos(uint32_t value);
  uint32_t Length() const;
  uint32_t TrackLength(int track) const;  // in MSF for TMSF, else in TimeFormat
  int Tracks() const;
  Modes Mode() const;
  // The device is open and has been played up to its end (or EndPos).
  bool atEnd() const;
  // Why the item ended early ("" when it played to its end).
  QString endError() const { return feeder_.endError(); }
  const QString& ErrorMessage() const { return error_; }
  // The kind the open chose.
  DeviceTypes openedType() const { return opened_; }

  static DeviceTypes sniff(const QString& path);

 private:
  int64_t framesOf(uint32_t value) const;
  uint32_t valueOf(int64_t frame) const;

  SourceFeeder feeder_;
  DeviceTypes opened_ = DeviceTypes::dtAutoSelect;
  bool open_ = false, paused_ = false;
  int64_t length_ = 0;
  QList<MciDevice::Track> tracks_;
  QString error_;
};
