#pragma once

#include <QString>

class PlaybackController;
struct PlayerState;
class PlayerView;
class XaudioCommands;

// Where playback stands: the time display (elapsed or remaining), the MPEG
// duration and the seek bars' release. UI thread only.
class SongPosition {
 public:
  SongPosition(PlayerState& state, PlayerView& view, XaudioCommands& xaudio, PlaybackController& controller);

  // "Elapsed" or "Remaining".
  const QString& timeMode() const { return mode_; }
  void setTimeMode(const QString& mode);
  const QString& elapsedText() const { return elapsed_; }
  const QString& remainingText() const { return remaining_; }
  unsigned durationSeconds() const { return durationSeconds_; }
  const QString& durationText() const { return durationText_; }
  // Start-up: "-" + the caption of the hidden DurationTextLabel, " 00:00:00".
  void resetTexts();

  void XaudioPlayerNotifyInputPosition(unsigned offset);
  void XaudioPlayerNotifyInputDuration(unsigned duration);
  // The time part of the input-name handler.
  void XaudioPlayerNotifyInputName();
  void XaudioPlayerNotifyInputTimecode(int hours, int minutes, int seconds);
  void TimeCodeMouseUp();
  void BarSeekHorzStopTracking();

  static constexpr const char* kDurationTextLabel = "00:00:00";
  static QString hms(unsigned total);

 private:
  PlayerState& s_;
  PlayerView& view_;
  XaudioCommands& xaudio_;
  PlaybackController& controller_;
  QString mode_ = QStringLiteral("Elapsed");
  QString elapsed_;
  QString remaining_;
  unsigned durationSeconds_ = 0;
  QString durationText_ = QString::fromLatin1(kDurationTextLabel);
};
