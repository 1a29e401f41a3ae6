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
#include "support/Xvfb.h"

namespace {

QImage captureRoot() { return Xvfb::captureRoot(); }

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
  Xvfb server;
  if (!server.ok()) {
    std::fprintf(stderr, "Xvfb and xwd are needed; skipping\n");
    return 0;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
