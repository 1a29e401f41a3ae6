/*
 * Qt is asked anew on each call and nothing is kept, so a window moved to another screen gets that
 * screen's area next time.
 */
#include "platform/Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect ScreenDesktop::workArea() const {
  const QScreen* s = window_ && window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QList<QRect> ScreenDesktop::screenAreas() const {
  QList<QRect> areas;
  for (const QScreen* s : QGuiApplication::screens()) areas << s->availableGeometry();
  if (areas.isEmpty()) areas << workArea();
  return areas;
}
