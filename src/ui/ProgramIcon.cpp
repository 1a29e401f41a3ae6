#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

QImage paintProgramIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);
  p.setPen(QPen(QColor(0x5a, 0x65, 0x70), 8));
  p.setBrush(QColor(0x1c, 0x23, 0x29));
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0b, 0x1a, 0x12));
  p.drawRoundedRect(QRectF(32, 40, 192, 176), 12, 12);
  p.setBrush(QColor(0x4f, 0xd0, 0x8a));
  for (const QRectF& bar : {QRectF(52, 128, 24, 68), QRectF(88, 76, 24, 120), QRectF(124, 104, 24, 92),
                            QRectF(160, 60, 24, 136), QRectF(196, 140, 8, 56)})
    p.drawRect(bar);
  p.end();
  return img;
}

QIcon programIcon() {
  QIcon icon;
  // Larger sizes would go to the X server with every window (a 256 px
  // icon is 256 KB of _NET_WM_ICON) for no visible gain.
  for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(paintProgramIcon(size)));
  return icon;
}
