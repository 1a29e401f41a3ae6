#include "playback/PlaybackController.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include "platform/IniFile.h"
#include "playback/PlayQueue.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerView.h"
#include "playback/xaudio/XaudioCommands.h"

PlaybackController::PlaybackController(PlayQueue& queue, const EngineContext& context, IniFile& settings,
                                       PlayerView& view, QObject* parent)
    : QObject(parent), queue_(queue), xaudio_(context.xaudio), settings_(settings), view_(view) {
  for (const EngineDescription& d : EngineRegistry::all())
    if (d.create)
      if (std::unique_ptr<PlaybackEngine> e = d.create(context)) engines_.insert(d.kind, std::move(e));
}

PlaybackController::~PlaybackController() = default;

void PlaybackController::setEngine(std::unique_ptr<PlaybackEngine> engine) {
  const EngineKind k = engine->kind();
  engine->setEqualizer(equalizer_);
  engines_.insert(k, std::shared_ptr<PlaybackEngine>(std::move(engine)));
}

void PlaybackController::setEqualizer(const std::optional<BandLevels>& levels) {
  equalizer_ = levels;
  for (const std::shared_ptr<PlaybackEngine>& e : engines_) e->setEqualizer(levels);
}

void PlaybackController::restoreFlags(bool repeat, bool shuffle, bool stopAtEnd) {
  repeat_ = repeat;
  shuffle_ = shuffle;
  stopAtEnd_ = stopAtEnd;
  emit flagsChanged();
}

bool PlaybackController::laterIfStarting(std::function<void()> command) {
  if (!starting_) return false;
  deferred_.push_back(std::move(command));
  return true;
}

bool PlaybackController::whileStarting(const std::function<bool()>& step) {
  starting_ = true;
  const bool result = step();
  starting_ = false;
  // What came meanwhile runs once this start has shown its outcome.
  if (!deferred_.empty()) QTimer::singleShot(0, this, &PlaybackController::runDeferred);
  return result;
}

void PlaybackController::runDeferred() {
  std::vector<std::function<void()>> commands;
  commands.swap(deferred_);
  for (auto& c : commands) c();
}

void PlaybackController::PlayPath(const QString& path) {
  if (laterIfStarting([this, path] { PlayPath(path); })) return;
  stop();
  if (EngineRegistry::isPlaylistFile(path)) {
    emit playlistFileChosen(path);
    return;
  }
  // Whoever started this item (a later launch, the desktop's media
  // controls, a drop) made it the current one: Play after a Stop plays it
  // again, and Next goes on from where it stands in the list.
  currentPath_ = path;
  if (queue_.path(queue_.NavigationIndex()) != path)
    if (const int at = queue_.FindPath(path); at >= 0) queue_.setNavigationIndex(at);
  // Whether a CD track exists is read from the disc, which may wait.
  if (!whileStarting([&] { return EngineRegistry::itemExists(path); })) {
    view_.setApplicationTitle(missingFileText(path));
    view_.ShowTrackName(missingFileText(path));
    return;
  }
  setPlaying(true);
  queue_.setSelectedIndex(queue_.NavigationIndex());
  currentExt_ = EngineRegistry::extensionOf(path);

  // Without an engine its items behave as an unknown extension: the
  // engine that played before stays chosen.
  const EngineDescription* d = EngineRegistry::EngineTable(path);
  PlaybackEngine* e = d ? engine(d->kind) : nullptr;
  if (!e) {
    // A kind of sound no engine plays (FLAC, Ogg): the user is told, and
    // nothing counts as playing, or the desktop would hear of a track
    // that plays in silence.
    setPlaying(false);
    const QString why = unsupportedText(path);
    view_.setApplicationTitle(why);
    view_.ShowTrackName(why);
    settings_.writeString("Properties", "LastStream", path);
    return;
  }
  if (d->stopsAgainBeforeStart) {
    stop();
    // That stop is the library's; the item still starts, and counts as
    // playing, or the analyser would rest and Play/Pause (a media key)
    // would start it over instead of pausing it.
    setPlaying(true);
  }
  if (kind_ != d->kind) {
    if (PlaybackEngine* before = current()) before->release();
    kind_ = d->kind;
    emit engineKindChanged(kind_);
  }
  if (d->resetsTimeText) view_.setTimeCodeCaption(QStringLiteral("00:00"));
  const bool started = whileStarting([&] { return e->start(path); });
  if (!started && d->errorsInBox) {
    // The device's own words in an error box; the rest of the start
    // (line, title, LastStream) is not done.
    setPlaying(false);
    view_.showError(e->lastError());
    return;
  }
  if (!started && !e->lastError().isEmpty()) {
    // Nothing plays, and the user sees why instead of a name.
    setPlaying(false);
    view_.SelectMixerLine(EngineRegistry::lineFor(kind_, currentExt_));
    view_.setApplicationTitle(e->lastError());
    view_.ShowTrackName(e->lastError());
    settings_.writeString("Properties", "LastStream", path);
    return;
  }
  if (started && d->seekable) view_.setSeekMaximum(e->seekMaximum());
  view_.SelectMixerLine(EngineRegistry::lineFor(kind_, currentExt_));
  const QString shown = EngineRegistry::displayName(path);
  view_.setApplicationTitle(shown);
  view_.ShowTrackName(shown);
  settings_.writeString("Properties", "LastStream", path);
  startedPath_ = path;
}

void PlaybackController::stop() {
  if (laterIfStarting([this] { stop(); })) return;
  setPlaying(false);
  view_.repaintAnalyser();
  view_.setSeekPosition(0);
  view_.setStreamInfo(QStringLiteral("0"), QStringLiteral("0"));
  for (const EngineDescription& d : EngineRegistry::all())
    if (d.hearsEveryStop)
      if (PlaybackEngine* e = engine(d.kind)) e->stop();
  if (PlaybackEngine* e = current(); e && !EngineRegistry::describe(kind_).hearsEveryStop) e->stop();
}

void PlaybackController::play() {
  if (laterIfStarting([this] { play(); })) return;
  setPlaying(true);
  if (paused_) {
    if (PlaybackEngine* e = current()) e->resume();
  } else {
    PlayPath(currentPath_);
  }
  paused_ = false;
}

void PlaybackController::togglePause() {
  if (laterIfStarting([this] { togglePause(); })) return;
  PlaybackEngine* e = current();
  // An engine that cannot pause goes on playing, and the player says so
  // rather than claiming a pause the listener does not hear.
  if (kind_ != EngineKind::None && !EngineRegistry::describe(kind_).pausable) return;
  if (paused_) {
    setPlaying(true);
    if (e) e->resume();
    paused_ = false;
  } else {
    setPlaying(false);
    paused_ = true;
    if (e) e->pause();
  }
}

void PlaybackController::goTo(int index) {
  queue_.setNavigationIndex(index);
  currentPath_ = queue_.path(index);
  PlayPath(currentPath_);
}

void PlaybackController::next() {
  if (laterIfStarting([this] { next(); })) return;
  const int n = queue_.count();
  if (n == 0) return;
  const int i = queue_.NavigationIndex();
  goTo(shuffle_ ? int(QRandomGenerator::global()->bounded(n)) : (i < n - 1 ? i + 1 : 0));
}

void PlaybackController::previous() {
  if (laterIfStarting([this] { previous(); })) return;
  const int n = queue_.count();
  if (n == 0) return;
  const int i = queue_.NavigationIndex();
  goTo(shuffle_ ? int(QRandomGenerator::global()->bounded(n)) : (i <= 0 ? n - 1 : i - 1));
}

void PlaybackController::TrackFinished() {
  if (laterIfStarting([this] { TrackFinished(); })) return;
  if (stopAtEnd_) {
    stop();
  } else if (repeat_) {
    // Repeat plays the item again whatever engine plays it: from its start
    // where the engine can, else started anew.
    if (PlaybackEngine* e = current(); !e || !e->restart()) PlayPath(currentPath_);
  } else if (queue_.count() == 0) {
    // A lone item (from the command line, a drop) has nowhere to go on to:
    // it is over, and the player stops counting as playing, or the
    // analyser would run on over silence and the desktop would be told a
    // track still plays. The display keeps where it ended, and Play starts
    // the item again, the only one there is.
    setPlaying(false);
    view_.repaintAnalyser();
    currentPath_ = startedPath_;
  } else {
    next();
  }
}

void PlaybackController::itemBroke(const QString& text) {
  if (laterIfStarting([this, text] { itemBroke(text); })) return;
  stop();
  view_.setApplicationTitle(text);
  view_.ShowTrackName(text);
}

void PlaybackController::toggleStopAtEnd() {
  stopAtEnd_ = !stopAtEnd_;
  emit flagsChanged();
}

void PlaybackController::toggleShuffle() {
  shuffle_ = !shuffle_;
  emit flagsChanged();
}

void PlaybackController::toggleRepeat() {
  repeat_ = !repeat_;
  emit flagsChanged();
}

void PlaybackController::XaudioPlayerNotifyPlayerState(int state) {
  if (state == XaudioState::Stopped)
    xaudio_.InputSeek(0, 1);
  else if (state == XaudioState::EndOfInput)
    TrackFinished();
}

void PlaybackController::XaudioPlayerNotifyNack(int command, const QString& reason) {
  QString text;
  if (command == XaudioCommand::Play)
    text = QStringLiteral("Cannot Play Stream");
  else if (command == XaudioCommand::InputOpen)
    text = QStringLiteral("Cannot Open Input");
  else
    return;
  xaudio_.Stop();
  // Nothing plays now: the player stops counting as playing, or the
  // analyser would run on over silence and the desktop would be told the
  // refused item plays. Only the MPEG player's own item: its refusals of
  // earlier commands never reach here once another engine has started.
  if (mpegIsCurrent()) setPlaying(false);
  const QString last = settings_.readString("Properties", "LastStream", QString());
  if (last.isEmpty())
    view_.ShowTrackName(QStringLiteral("Korvo Multimedia Player"));
  else
    view_.ShowTrackName(reason.isEmpty() ? text : text + ": " + reason);
}

void PlaybackController::setPlaying(bool on) {
  if (on == playing_) return;
  playing_ = on;
  emit playingChanged(on);
}
