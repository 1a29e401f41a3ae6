#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running player per program directory. The first instance holds an
// exclusive lock on a file there for its whole life (the system releases it
// when the process dies, however it dies) and listens on a local socket
// that only this user can reach. A later launch writes its argument into
// "songtoplay.ini" and sends "1025" over the socket; the running instance
// handles the hand-off and answers, and the later launch exits.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString programDir, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process now owns the instance lock.
  bool acquire();
  // Starts listening for hand-offs; call after acquire() succeeded.
  bool listen();

  // The second launch's side: writes song into the hand-off file and waits,
  // at most timeoutMs in all, for the running instance to answer. Returns
  // whether it answered. Needs no event loop.
  static bool handOff(const QString& programDir, const QString& song, int timeoutMs);

  static QString serverName(const QString& programDir);
  static QString handOffFile(const QString& programDir);

 signals:
  // Message 1025 arrived; handlers run before the sender gets its answer.
  void handOffReceived();

 private:
  void onConnection();

  QString dir_;
  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
};
