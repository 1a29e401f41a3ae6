#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the UI thread, so
// the player closes as if the user had closed it (settings and default
// playlist written). The C handler only writes a byte to a pipe.
class SignalCloser : public QObject {
  Q_OBJECT
 public:
  explicit SignalCloser(QObject* parent = nullptr);
  ~SignalCloser() override;

 signals:
  void closeRequested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};
