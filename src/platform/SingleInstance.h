#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <thread>

#include "platform/UiInbox.h"

// One running player per program directory. The first instance holds an
// exclusive lock on a file there for its whole life (the system releases it
// when the process dies, however it dies) and listens, from its first
// moments, on a Unix-domain socket that only this user can reach
// (HandOffSocket: the same wire the launcher speaks without Qt). A later launch
// writes its argument into "songtoplay.ini" (as older launches expect) and
// sends "1025 " with the path itself, percent-encoded, on one line, so
// launches made at the same moment never depend on the one shared file.
// The running instance answers "ok" from a thread of its own once it has
// the path, before the window acts on it, so a busy window never makes a
// launch give up; what arrives before the window is ready waits, in
// order, until deliver() is called.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString programDir, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process now owns the instance lock.
  bool acquire();
  // Starts listening for hand-offs; call after acquire() succeeded.
  bool listen();
  // From now on each path is delivered as it arrives; those that waited are
  // delivered first, in arrival order.
  void deliver();

  // The second launch's side: writes song into the hand-off file, sends it
  // and waits for the running instance to take it, trying again while that
  // instance is still starting (it holds the lock before it listens), at
  // most timeoutMs in all. Returns whether it was taken. Needs no event loop.
  static bool handOff(const QString& programDir, const QString& song, int timeoutMs);

  // What a whole line from a launch (up to and with its "\n") hands over:
  // the path, or nothing when the line is no hand-off. The bare message of
  // older launches names the path in handOffFile.
  static std::optional<QString> songOf(const QByteArray& line, const QString& handOffFile);

  static QString serverName(const QString& programDir);
  static QString handOffFile(const QString& programDir);
  // Where the lock is kept when the program folder cannot hold it.
  static QString runtimeLockFile(const QString& programDir);

 signals:
  // A later launch handed song over (the path as it was given).
  void handOffReceived(const QString& song);

 private:
  void serve();
  void received(const QString& song);

  QString dir_;
  bool delivering_ = false;
  QStringList waiting_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  int stopFd_ = -1;  // wakes the listener's thread to end it
  // Made when listening starts, once the application is there.
  std::unique_ptr<UiInbox<QString>> inbox_;
  std::thread thread_;
};
