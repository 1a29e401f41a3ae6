#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// MPRIS 2 on the session bus ("org.mpris.MediaPlayer2.korvo", or with
// ".instance<pid>" when another player already holds that name), so the
// desktop's media keys, panels and playerctl drive the player. Every call
// goes to the handler the matching button or bar would call; the state
// read back is the window's. Without a session bus nothing is offered.
// UI thread only.
class Mpris : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void()> play, pause, stop, next, previous, raise, quit;
    std::function<void(const QString& uri)> openUri;
    std::function<QString()> playbackStatus;  // "Playing", "Paused" or "Stopped"
    std::function<QVariantMap()> metadata;
    std::function<qlonglong()> positionUs;
    std::function<void(qlonglong us)> setPositionUs;
    std::function<bool()> canSeek;  // the item has a length and its engine a seek bar
    std::function<double()> volume;  // 0 … 1, the current line's
    std::function<void(double)> setVolume;
  };

  explicit Mpris(Hooks hooks, QObject* parent = nullptr);
  ~Mpris() override;
  // The bus name held, "" when none.
  const QString& serviceName() const { return service_; }
  const Hooks& hooks() const { return hooks_; }

  // Something listeners follow (PlaybackStatus, Metadata, Volume, CanSeek)
  // may have changed: once the event at hand is handled, they are told
  // what did. A track change passes through "Stopped" and an old title
  // within one event, and a pause clears IsPlaying before it sets the
  // pause; only where the player ends up is sent.
  void changed();
  // The user moved the position (MPRIS's Seeked).
  void seeked(qlonglong positionUs);

  // Where a Seek by offsetUs from nowUs goes in an item lengthUs long (0
  // when unknown): past the end is the next item, as the interface says,
  // before the start is the start. Offsets near the limits of the number
  // saturate rather than wrap round to the start.
  struct SeekTarget {
    bool next = false;
    qlonglong us = 0;
  };
  static SeekTarget seekTarget(qlonglong nowUs, qlonglong offsetUs, qlonglong lengthUs);
  // Whether SetPosition(trackId, us) is to be obeyed: for the item that
  // plays (a stale id is ignored) and within its length.
  static bool setPositionApplies(const QString& trackId, qlonglong us, const QVariantMap& metadata);

 private:
  void sendChanges();

  Hooks hooks_;
  QString service_;
  bool pending_ = false;
  // What listeners were last told, or read when the service started.
  QVariant status_, metadata_, volume_, canSeek_;
};
