/*
 * Puts the player on the session bus through two adaptors, one for the application and one for
 * playback, both children of the Mpris object that is registered. Incoming calls and property
 * reads go straight to the hooks. In the other direction, changed() schedules one comparison of
 * the present state with what was last told, and sendChanges() broadcasts the differences.
 * service_ doubles as the sign that registration succeeded: while it is empty, changed() and
 * seeked() do nothing.
 */
#include "app/Mpris.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/ClassesRoot.h"
#include "playback/EngineRegistry.h"

namespace {

constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

// A missing entry reads as 0, which seekTarget and setPositionApplies take as an unknown length.
qlonglong lengthUs(const QVariantMap& metadata) { return metadata.value("mpris:length").toLongLong(); }

}  // namespace

class MprisRoot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ canQuit)
  Q_PROPERTY(bool CanRaise READ canRaise)
  Q_PROPERTY(bool HasTrackList READ hasTrackList)
  Q_PROPERTY(QString Identity READ identity)
  Q_PROPERTY(QString DesktopEntry READ desktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ uriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)
 public:
  // Being a child of m, the adaptor is found when m is registered and deleted along with it, so m_
  // stays valid.
  explicit MprisRoot(Mpris* m) : QDBusAbstractAdaptor(m), m_(m) {}
  bool canQuit() const { return true; }
  bool canRaise() const { return true; }
  bool hasTrackList() const { return false; }
  QString identity() const { return QStringLiteral("Korvo Multimedia Player"); }
  QString desktopEntry() const { return QStringLiteral("korvo"); }
  QStringList uriSchemes() const { return {"file", "http", "https"}; }
  // Derived from the extensions the engines can open, so a new format shows up here without a
  // second list.
  QStringList mimeTypes() const { return ClassesRoot::mimeTypesOf(EngineRegistry::openableExtensions()); }
 public slots:
  void Raise() { m_->hooks().raise(); }
  void Quit() { m_->hooks().quit(); }

 private:
  Mpris* m_;
};

// The playback interface. Property reads ask the hooks each time; the stored copies in Mpris serve
// only to detect changes.
class MprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
  Q_PROPERTY(double Rate READ rate WRITE setRate)
  Q_PROPERTY(double MinimumRate READ rate)
  Q_PROPERTY(double MaximumRate READ rate)
  Q_PROPERTY(QVariantMap Metadata READ metadata)
  Q_PROPERTY(double Volume READ volume WRITE setVolume)
  Q_PROPERTY(qlonglong Position READ position)
  Q_PROPERTY(bool CanGoNext READ yes)
  Q_PROPERTY(bool CanGoPrevious READ yes)
  Q_PROPERTY(bool CanPlay READ yes)
  Q_PROPERTY(bool CanPause READ yes)
  Q_PROPERTY(bool CanSeek READ canSeek)
  Q_PROPERTY(bool CanControl READ yes)
 public:
  explicit MprisPlayer(Mpris* m) : QDBusAbstractAdaptor(m), m_(m) {}
  QString playbackStatus() const { return m_->hooks().playbackStatus(); }
  double rate() const { return 1.0; }
  // The rate is fixed at 1.0, with minimum and maximum the same; a write is accepted and has no
  // effect.
  void setRate(double) {}
  QVariantMap metadata() const { return m_->hooks().metadata(); }
  double volume() const { return m_->hooks().volume(); }
  // A client may send any number: 1.5 becomes 1 and -0.2 becomes 0.
  void setVolume(double v) { m_->hooks().setVolume(std::clamp(v, 0.0, 1.0)); }
  qlonglong position() const { return m_->hooks().positionUs(); }
  bool yes() const { return true; }
  bool canSeek() const { return m_->hooks().canSeek(); }
 public slots:
  void Next() { m_->hooks().next(); }
  void Previous() { m_->hooks().previous(); }
  void Pause() { m_->hooks().pause(); }
  // Both "Paused" and "Stopped" lead to play, which resumes or starts as needed.
  void PlayPause() { playbackStatus() == QLatin1String("Playing") ? m_->hooks().pause() : m_->hooks().play(); }
  void Stop() { m_->hooks().stop(); }
  void Play() { m_->hooks().play(); }
  void Seek(qlonglong offsetUs) {
    if (!canSeek()) return;
    const Mpris::SeekTarget t = Mpris::seekTarget(position(), offsetUs, lengthUs(metadata()));
    if (t.next)
      m_->hooks().next();
    else
      m_->hooks().setPositionUs(t.us);
  }
  void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs) {
    if (Mpris::setPositionApplies(trackId.path(), positionUs, metadata())) m_->hooks().setPositionUs(positionUs);
  }
  void OpenUri(const QString& uri) { m_->hooks().openUri(uri); }
 signals:
  // Declared so that the interface description lists it; the signal itself is sent by
  // Mpris::seeked as a hand-built message.
  void Seeked(qlonglong positionUs);

 private:
  Mpris* m_;
};

Mpris::SeekTarget Mpris::seekTarget(qlonglong nowUs, qlonglong offsetUs, qlonglong lengthUs) {
  qlonglong to = 0;
  // An overflowing sum is replaced by the limit on the side of the offset, so a huge forward jump
  // still counts as past a known end.
  if (__builtin_add_overflow(nowUs, offsetUs, &to)) to = offsetUs > 0 ? std::numeric_limits<qlonglong>::max() : 0;
  // At 170 s of a 180 s item, +20 s gives the next item and +10 s the very end; -200 s falls below
  // zero and becomes 0. With an unknown length there is no end to pass.
  if (lengthUs > 0 && to > lengthUs) return {true, 0};
  return {false, std::max<qlonglong>(0, to)};
}

bool Mpris::setPositionApplies(const QString& trackId, qlonglong us, const QVariantMap& metadata) {
  const qlonglong length = lengthUs(metadata);
  return trackId == metadata.value("mpris:trackid").value<QDBusObjectPath>().path() && us >= 0 &&
         (length <= 0 || us <= length);
}

// The hooks are called before this returns, so what they reach must already be working.
Mpris::Mpris(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  new MprisRoot(this);
  new MprisPlayer(this);
  // The object goes up before the name is claimed, so a client that sees the name appear can call
  // it at once.
  if (!bus.registerObject(kPath, this)) return;
  for (const QString& name : {QStringLiteral("org.mpris.MediaPlayer2.korvo"),
                              QStringLiteral("org.mpris.MediaPlayer2.korvo.instance%1").arg(QCoreApplication::applicationPid())})
    if (bus.registerService(name)) {
      service_ = name;
      break;
    }
  if (service_.isEmpty()) return;
  // The starting point for comparison: the first changed() then sends only what differs from now.
  status_ = hooks_.playbackStatus();
  metadata_ = hooks_.metadata();
  volume_ = hooks_.volume();
  canSeek_ = hooks_.canSeek();
}

Mpris::~Mpris() {
  if (service_.isEmpty()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(service_);
  bus.unregisterObject(kPath);
}

void Mpris::changed() {
  // Several calls within one event share a single timer, and so a single message.
  if (service_.isEmpty() || pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before sending, so a change reported during the send schedules another round.
    pending_ = false;
    sendChanges();
  });
}

void Mpris::sendChanges() {
  QVariantMap changed;
  // Records the new value as told and adds it to the message in one step. Metadata is compared and
  // sent as a whole map, even when one field differs.
  const auto note = [&](const char* name, const QVariant& now, QVariant& told) {
    if (now == told) return;
    told = now;
    changed.insert(QString::fromLatin1(name), now);
  };
  note("PlaybackStatus", hooks_.playbackStatus(), status_);
  note("Metadata", hooks_.metadata(), metadata_);
  note("Volume", hooks_.volume(), volume_);
  // Position is not among these; jumps are announced through seeked() instead.
  note("CanSeek", hooks_.canSeek(), canSeek_);
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
  // PropertiesChanged takes the interface, the new values and a list of names sent without values,
  // which is empty here.
  signal << QString::fromLatin1(kPlayer) << changed << QStringList();
  QDBusConnection::sessionBus().send(signal);
}

void Mpris::seeked(qlonglong positionUs) {
  if (service_.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kPath, kPlayer, "Seeked");
  signal << positionUs;
  QDBusConnection::sessionBus().send(signal);
}

#include "Mpris.moc"
