/*
 * Paints the current picture unscaled from the top left corner; setFaces() goes through
 * setPicture(), and a release outside the widget emits nothing.
 */
#include "controls/TImage.h"

#include <QMouseEvent>
#include <QPainter>

void TImage::setPicture(const QImage& p) {
  picture_ = p;
  update();
}

void TImage::setFaces(const QImage& off, const QImage& on) {
  off_ = off;
  on_ = on;
  setPicture(off_);
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter(this).drawImage(0, 0, picture_);
}

void TImage::mouseReleaseEvent(QMouseEvent* e) {
  if (rect().contains(e->position().toPoint())) emit clicked();
}
