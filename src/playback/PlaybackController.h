#pragma once

#include <QHash>
#include <QObject>

#include "playback/PlayerState.h"

class IniFile;
class PlaybackEngine;
class PlayerView;
class PlaylistController;
class PlaylistModel;
class XaudioCommands;

// Plays one item at a time by choosing among the engines by extension; the
// transport commands and the end-of-track policy. UI thread only.
class PlaybackController : public QObject {
  Q_OBJECT
 public:
  PlaybackController(PlayerState& state, PlaylistModel& playlist, XaudioCommands& xaudio, IniFile& settings,
                     PlayerView& view, QObject* parent = nullptr);

  // Loading playlist files goes through the adding code.
  void setPlaylistController(PlaylistController* p) { adder_ = p; }
  // An engine for one of "VQF", "CDPLAYER", "MEDIAPLAYER", "MODPLAYER".
  // Without one, that kind's items behave as an unknown extension does.
  void setEngine(const QString& kind, PlaybackEngine* engine) { engines_[kind] = engine; }
  PlaybackEngine* engine(const QString& kind) const { return engines_.value(kind); }

  void PlayPath(const QString& path);
  void btnPlayClick();
  void btnPauseClick();
  void btnStopClick();
  void btnNextClick();
  void btnPrevClick();
  void TrackFinished();
  void clbStopatEOFClick();
  void MMBShuffleClick();
  void MMBRepeatClick();

  void XaudioPlayerNotifyPlayerState(int state);
  void XaudioPlayerNotifyNack(int command);

  static QString missingFileText(const QString& path) { return "File Does Not Exist: " + path; }

 signals:
  // The flags changed (for menu check marks and toggle faces).
  void flagsChanged();

 private:
  void goTo(int index);

  PlayerState& s_;
  PlaylistModel& playlist_;
  XaudioCommands& xaudio_;
  IniFile& settings_;
  PlayerView& view_;
  PlaylistController* adder_ = nullptr;
  QHash<QString, PlaybackEngine*> engines_;
};
