#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the UI thread, so
// the player closes as if the user had closed it (settings and default
// playlist written). The C handler only writes a byte to a pipe.
class SignalCloser : public QObject {
  Q_OBJECT
 public:
  // Call first thing in main(): from then on a signal is never lost, even
  // one that arrives before the windows exist; it is acted on once the
  // event loop runs.
  static void installHandlers();
  explicit SignalCloser(QObject* parent = nullptr);
  ~SignalCloser() override;

 signals:
  void closeRequested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};
