// A real X server (Xvfb) and a real frameless window shaped from a picture
// with fuchsia holes, captured with the X server's own tool (xwd).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "skin/TNKImageForm.h"

namespace {

QProcess* xvfb = nullptr;

// The root window as the X server holds it.
QImage captureRoot() {
  QTemporaryDir dir;
  const QString file = dir.filePath("root.xwd");
  QProcess xwd;
  xwd.setProcessChannelMode(QProcess::ForwardedChannels);
  xwd.start("xwd", {"-root", "-silent", "-out", file});
  if (!xwd.waitForFinished(10000)) return {};
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray d = f.readAll();
  const auto card = [&](int i) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + 4 * i;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  if (d.size() < 100) return {};
  const uint32_t headerSize = card(0), width = card(4), height = card(5), byteOrder = card(7), bpp = card(11),
                 bytesPerLine = card(12), redMask = card(14), greenMask = card(15), blueMask = card(16),
                 ncolors = card(19);
  const uint32_t bytesPerPixel = bpp / 8;  // 24-bit pixels come packed, 32-bit ones not
  if (bytesPerPixel < 3 || bytesPerPixel > 4 || bytesPerLine < width * bytesPerPixel) return {};
  const qsizetype start = qsizetype(headerSize + 12 * ncolors);
  if (d.size() < start + qsizetype(bytesPerLine * height)) return {};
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
      for (uint32_t b = 0; b < bytesPerPixel; ++b)
        v |= uint32_t(p[b]) << (8 * (byteOrder == 0 ? b : bytesPerPixel - 1 - b));
      img.setPixel(int(x), int(y),
                   qRgb(int((v & redMask) >> shiftOf(redMask)), int((v & greenMask) >> shiftOf(greenMask)),
                        int((v & blueMask) >> shiftOf(blueMask))));
    }
  return img;
}

TEST(ShapedWindow, TheRootShowsThroughTheFuchsiaHoles) {
  constexpr QRgb kFace = 0xFFC02010, kFuchsia = 0xFFFF00FF;
  QImage pic(120, 80, QImage::Format_RGB32);
  pic.fill(kFace);
  for (int y = 20; y < 60; ++y)
    for (int x = 40; x < 80; ++x) pic.setPixel(x, y, kFuchsia);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10 - i; ++j) pic.setPixel(i, j, kFuchsia);  // a cut corner

  QWidget form;
  form.setWindowFlag(Qt::FramelessWindowHint);
  TNKImageForm shaper(&form);
  shaper.TransparentColor = kFuchsia;
  shaper.AutoRender = TNKImageForm::arColor;
  shaper.setPicture(pic);
  shaper.Loaded();
  form.move(200, 150);
  form.show();

  QImage root;
  QElapsedTimer t;
  t.start();
  // Wait until the server shows the window's face.
  while (t.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    root = captureRoot();
    if (!root.isNull() && root.pixel(200 + 100, 150 + 70) == kFace) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(root.isNull()) << "xwd gave no picture";
  const QPoint o = form.geometry().topLeft();
  ASSERT_EQ(root.pixel(o.x() + 100, o.y() + 70), kFace);
  const QRgb background = root.pixel(5, 5);
  EXPECT_NE(background, kFace);
  for (const QPoint& p : {QPoint(60, 40), QPoint(40, 20), QPoint(79, 59), QPoint(0, 0), QPoint(3, 3)})
    EXPECT_EQ(root.pixel(o + p), background) << p.x() << "," << p.y();  // the root shows through
  for (const QPoint& p : {QPoint(39, 40), QPoint(80, 40), QPoint(60, 19), QPoint(60, 60), QPoint(119, 79),
                          QPoint(10, 0), QPoint(0, 10)})
    EXPECT_EQ(root.pixel(o + p), kFace) << p.x() << "," << p.y();  // the picture everywhere else
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwd").isEmpty()) {
    std::fprintf(stderr, "Xvfb and xwd are needed; skipping\n");
    return 0;
  }
  // A display of our own, so nothing else draws on it.
  const QString display = QString(":%1").arg(90 + getpid() % 400);
  xvfb = new QProcess();
  xvfb->start("Xvfb", {display, "-screen", "0", "640x480x24", "-br", "-nolisten", "tcp"});
  if (!xvfb->waitForStarted(5000)) return 1;
  const QString socket = "/tmp/.X11-unix/X" + display.mid(1);
  for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  qputenv("DISPLAY", display.toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "xcb");
  int rc;
  {
    QApplication app(argc, argv);
    rc = RUN_ALL_TESTS();
  }
  xvfb->terminate();
  xvfb->waitForFinished(5000);
  return rc;
}
