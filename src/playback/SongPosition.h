#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class PlaybackController;
enum class EngineKind;
class PlayerView;

// What the time display shows; stored as "Elapsed" or "Remaining".
enum class TimeMode { Elapsed, Remaining };

// Where playback stands: the time display (elapsed or remaining), the MPEG
// duration and the seek bars' release, and the half-second position timer
// of the engines whose position is read (it runs while such an engine is
// the chosen one, playing or not). UI thread only.
class SongPosition : public QObject {
  Q_OBJECT
 public:
  SongPosition(PlayerView& view, PlaybackController& controller, QObject* parent = nullptr);

  TimeMode timeMode() const { return mode_; }
  void setTimeMode(TimeMode mode) { mode_ = mode; }
  // The stored texts; anything but "Remaining" reads as Elapsed.
  static TimeMode timeModeFromText(const QString& text);
  static QString textOf(TimeMode mode);

  const QString& elapsedText() const { return elapsed_; }
  const QString& remainingText() const { return remaining_; }
  // The caption the current mode shows.
  const QString& shownText() const { return mode_ == TimeMode::Elapsed ? elapsed_ : remaining_; }
  const QString& durationText() const { return durationText_; }
  // The current item's length and elapsed time, whichever engine plays it,
  // for readers outside the window (the desktop's media controls): the
  // MPEG player's figures belong to the last MPEG item while another
  // engine plays.
  unsigned itemLengthSeconds() const;
  long long itemElapsedMs() const;
  // Start-up: "-" + the caption of the hidden DurationTextLabel, " 00:00:00".
  void resetTexts();

  // The MPEG player's bar position and elapsed time; left out while another
  // engine plays, whose start has already set the bar and the caption: the
  // MPEG player, stopped on the way to it, is sent back to its input's
  // start and reports that a moment later.
  void XaudioPlayerNotifyInputPosition(unsigned offset);
  void XaudioPlayerNotifyInputDuration(unsigned duration);
  // The time part of the input-name handler.
  void XaudioPlayerNotifyInputName();
  void XaudioPlayerNotifyInputTimecode(int hours, int minutes, int seconds);
  void TimeCodeMouseUp();
  void BarSeekHorzStopTracking();
  // TimerSongPos, every half second: the position of an engine that is
  // read rather than reported, and the end of its track.
  void TimerSongPosTimer();
  bool positionTimerRunning() const { return TimerSongPos.isActive(); }

  static constexpr const char* kDurationTextLabel = "00:00:00";

 signals:
  // The MPEG player reported its input's duration.
  void durationKnown();
  // A released seek bar sent the engine to ms into the item.
  void seeked(long long ms);

 public:
  static QString hms(unsigned total);

 private:
  void followEngine(EngineKind kind);

  PlayerView& view_;
  PlaybackController& controller_;
  QTimer TimerSongPos;
  TimeMode mode_ = TimeMode::Elapsed;
  QString elapsed_;
  QString remaining_;
  unsigned durationSeconds_ = 0;
  // The item the MPEG duration was reported for.
  QString durationOf_;
  QString durationText_ = QString::fromLatin1(kDurationTextLabel);
};
