#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "playback/EngineRegistry.h"
#include "playback/PlaybackEngine.h"

class IniFile;
class PlaybackEngine;
class PlayerView;
class PlayQueue;
struct EngineContext;
class XaudioCommands;

// Plays one item at a time by choosing among the engines through the
// registry; the transport commands and the end-of-track policy. Owns what
// plays and how (the engine kind, the current item, the play and pause
// states, repeat, shuffle and stop-at-the-end). UI thread only.
class PlaybackController : public QObject {
  Q_OBJECT
 public:
  // The engines are made from context (the MPEG player is its xaudio).
  PlaybackController(PlayQueue& queue, const EngineContext& context, IniFile& settings, PlayerView& view,
                     QObject* parent = nullptr);
  ~PlaybackController() override;

  // Replaces the registry's engine for its kind (or adds one a kind lacks).
  void setEngine(std::unique_ptr<PlaybackEngine> engine);
  PlaybackEngine* engine(EngineKind kind) const { return engines_.value(kind).get(); }

  void PlayPath(const QString& path);
  // The transport: what the window's buttons (btnPlay …), the main and tray
  // menus (menuPlay, Play1 …) and the desktop's media controls do.
  void play();
  void togglePause();
  void stop();
  void next();
  void previous();
  void TrackFinished();
  // The item broke off before its end: it stops, the list does not move
  // on, and the user reads why (text) where refusals show.
  void itemBroke(const QString& text);
  void toggleStopAtEnd();
  void toggleShuffle();
  void toggleRepeat();

  // The equalizer (nullopt: off), for every engine, those made later too.
  void setEqualizer(const std::optional<BandLevels>& levels);

  void XaudioPlayerNotifyPlayerState(int state);
  // reason: why a stream failed, shown after the refusal's text.
  void XaudioPlayerNotifyNack(int command, const QString& reason = QString());

  EngineKind engineKind() const { return kind_; }
  // The MPEG player's reports are about what plays: it is the current
  // engine, or none has been chosen yet.
  bool mpegIsCurrent() const { return kind_ == EngineKind::Mpeg || kind_ == EngineKind::None; }
  const QString& CurrentExt() const { return currentExt_; }
  // The current item: what Play starts when nothing is paused.
  const QString& CurrentPath() const { return currentPath_; }
  void setCurrentPath(const QString& path) { currentPath_ = path; }
  bool IsPlaying() const { return playing_; }
  bool IsPaused() const { return paused_; }
  // The item the last start played (what LastStream holds).
  const QString& StartedPath() const { return startedPath_; }
  bool RepeatOn() const { return repeat_; }
  bool ShuffleOn() const { return shuffle_; }
  bool StopAtEOF() const { return stopAtEnd_; }
  // The stored flags, at start-up.
  void restoreFlags(bool repeat, bool shuffle, bool stopAtEnd);

  static QString missingFileText(const QString& path) { return "File Does Not Exist: " + path; }
  static QString unsupportedText(const QString& path) {
    return "Cannot Play This Kind of File: " + EngineRegistry::displayName(path);
  }

 signals:
  // The flags changed (for menu check marks and toggle faces).
  void flagsChanged();
  // PlayPath was given a playlist file: it is loaded instead of played.
  void playlistFileChosen(const QString& path);
  // IsPlaying changed.
  void playingChanged(bool playing);
  // PlayPath chose another engine (engineKind()).
  void engineKindChanged(EngineKind kind);

 private:
  // A start may wait for slow work with the window still going (a module
  // unpacked off the UI thread); a command that arrives meanwhile (the
  // desktop's media controls) is kept and runs after the start, in order.
  bool laterIfStarting(std::function<void()> command);
  // Runs a step of a start that may wait, with such commands kept back.
  bool whileStarting(const std::function<bool()>& step);
  void runDeferred();
  void goTo(int index);
  void setPlaying(bool on);
  PlaybackEngine* current() const { return engine(kind_); }

  PlayQueue& queue_;
  XaudioCommands& xaudio_;
  IniFile& settings_;
  PlayerView& view_;
  QHash<EngineKind, std::shared_ptr<PlaybackEngine>> engines_;

  EngineKind kind_ = EngineKind::None;
  QString currentExt_;
  QString currentPath_;
  bool playing_ = false;
  bool paused_ = false;
  QString startedPath_;
  bool repeat_ = false;
  bool shuffle_ = false;
  bool stopAtEnd_ = false;
  bool starting_ = false;
  std::optional<BandLevels> equalizer_;
  std::vector<std::function<void()>> deferred_;
};
