#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <memory>

// A private X server for a test program, and the X server's own capture of
// its root window (xwd).
class Xvfb {
 public:
  // Starts Xvfb on a free display and points DISPLAY at it. ok() is false
  // when Xvfb or xwd is missing.
  explicit Xvfb(const QString& geometry = "640x480x24");
  ~Xvfb();
  bool ok() const { return ok_; }
  const QString& display() const { return display_; }

  static QImage captureRoot();
  static bool haveTools();

 private:
  std::unique_ptr<QProcess> server_;
  QString display_;
  bool ok_ = false;
};
