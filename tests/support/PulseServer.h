#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A private PulseAudio server for one test program: a null sink whose
// monitor can be recorded, on a socket in a folder of its own, stopped
// when the object goes. ok() is false when pulseaudio or parec is missing
// or the server did not come up within a few seconds.
class PulseServer {
 public:
  PulseServer();
  ~PulseServer();
  bool ok() const { return ok_; }
  // For PULSE_SERVER.
  QString address() const { return "unix:" + socket_; }
  static bool haveTools();

  // Records the null sink: once the recording runs (the monitor takes a
  // second or two to deliver its first bytes), calls started() and returns
  // what the sink played in the next `ms` milliseconds, as interleaved
  // stereo 16-bit samples at 44 100 Hz. Empty when parec never delivered.
  QByteArray record(int ms, const std::function<void()>& started) const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> server_;
  QString socket_;
  bool ok_ = false;
};
