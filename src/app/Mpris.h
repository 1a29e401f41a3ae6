#pragma once

#include <QObject>
#include <QString>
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
    std::function<double()> volume;  // 0 … 1, the current line's
    std::function<void(double)> setVolume;
  };

  explicit Mpris(Hooks hooks, QObject* parent = nullptr);
  ~Mpris() override;
  // The bus name held, "" when none.
  const QString& serviceName() const { return service_; }
  const Hooks& hooks() const { return hooks_; }

  // Tells listeners what changed (PlaybackStatus, Metadata, Volume).
  void notifyChanged(const QStringList& properties);

 private:
  Hooks hooks_;
  QString service_;
};
