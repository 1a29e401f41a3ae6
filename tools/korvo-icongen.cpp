// Paints Korvo's icon as a PNG of a given size, from the numbers of
// data/korvo.svg (a 256 × 256 drawing), so the bitmaps and the scalable
// icon are one picture.
//   korvo-icongen SIZE OUT.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvo-icongen SIZE OUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int size = QByteArray(argv[1]).toInt();
  if (size < 8 || size > 1024) return 2;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);
  p.setPen(QPen(QColor("#5a6570"), 8));
  p.setBrush(QColor("#1c2329"));
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#0b1a12"));
  p.drawRoundedRect(QRectF(32, 40, 192, 176), 12, 12);
  p.setBrush(QColor("#4fd08a"));
  for (const QRectF& bar : {QRectF(52, 128, 24, 68), QRectF(88, 76, 24, 120), QRectF(124, 104, 24, 92),
                            QRectF(160, 60, 24, 136), QRectF(196, 140, 8, 56)})
    p.drawRect(bar);
  p.end();
  return img.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
