/*
 * Starts an Xvfb process on a display number that is free and turns a capture of its root window
 * into a QImage. The constructor sets DISPLAY for the whole process, so it has to run before
 * anything connects to X. captureRoot() is static and finds the server through that same variable,
 * which xwd inherits.
 */
#include "support/Xvfb.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <thread>

bool Xvfb::haveTools() {
  return !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xwd").isEmpty();
}

Xvfb::Xvfb(const QString& geometry) {
  if (!haveTools()) return;
  // The process id spreads programs running at once over different displays: id 1000 starts at 90
  // + 100 = 190, then tries 197, 204 and so on.
  for (int n = 90 + getpid() % 300; n < 1000 && !ok_; n += 7) {
    // A socket file for the number means that the display is taken, or was left behind; either way
    // it is passed over.
    if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n))) continue;
    display_ = QString(":%1").arg(n);
    server_ = std::make_unique<QProcess>();
    server_->start("Xvfb", {display_, "-screen", "0", geometry, "-br", "-nolisten", "tcp"});
    if (!server_->waitForStarted(5000)) continue;
    const QString socket = "/tmp/.X11-unix/X" + display_.mid(1);
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ok_ = QFileInfo::exists(socket);
  }
  if (ok_) qputenv("DISPLAY", display_.toLocal8Bit());
}

Xvfb::~Xvfb() {
  if (server_) {
    server_->terminate();
    server_->waitForFinished(5000);
  }
}

QImage Xvfb::captureRoot() {
  QTemporaryDir dir;
  const QString file = dir.filePath("root.xwd");
  QProcess xwd;
  xwd.setProcessChannelMode(QProcess::ForwardedChannels);
  xwd.start("xwd", {"-root", "-silent", "-out", file});
  if (!xwd.waitForFinished(10000)) return {};
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray d = f.readAll();
  if (d.size() < 100) return {};
  // The dump's header is a row of 32-bit numbers, most significant byte first whatever the
  // machine.
  const auto card = [&](int i) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + 4 * i;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  const uint32_t headerSize = card(0), width = card(4), height = card(5), byteOrder = card(7), bpp = card(11),
                 bytesPerLine = card(12), redMask = card(14), greenMask = card(15), blueMask = card(16),
                 ncolors = card(19);
  const uint32_t bytesPerPixel = bpp / 8;  // 24-bit pixels come packed, 32-bit ones not
  if (bytesPerPixel < 3 || bytesPerPixel > 4 || bytesPerLine < width * bytesPerPixel) return {};
  // The colour map, 12 bytes an entry, lies between header and pixels.
  const qsizetype start = qsizetype(headerSize + 12 * ncolors);
  if (d.size() < start + qsizetype(bytesPerLine) * qsizetype(height)) return {};
  // How far a mask's lowest set bit is from bit 0: 0xFF00 gives 8.
  const auto shiftOf = [](uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
  };
  QImage img(int(width), int(height), QImage::Format_RGB32);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + start + y * bytesPerLine + x * bytesPerPixel;
      uint32_t v = 0;
      // Byte order 0 is least significant first: bytes 33 22 11 in hex become 0x112233, and a red
      // mask of 0xFF0000 then yields 0x11.
      for (uint32_t b = 0; b < bytesPerPixel; ++b) v |= uint32_t(p[b]) << (8 * (byteOrder == 0 ? b : bytesPerPixel - 1 - b));
      img.setPixel(int(x), int(y),
                   qRgb(int((v & redMask) >> shiftOf(redMask)), int((v & greenMask) >> shiftOf(greenMask)),
                        int((v & blueMask) >> shiftOf(blueMask))));
    }
  return img;
}
