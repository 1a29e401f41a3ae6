/*
 * Keeps two flags, pointer inside and button held, and picks the picture to paint from them. The
 * mouse handlers bring the flags up to date before they emit, so a slot that asks for the state
 * sees the new one.
 */
#include "controls/TClearButton.h"

#include <QMouseEvent>
#include <QPainter>

TClearButton::TClearButton(QWidget* parent) : QWidget(parent) {
  resize(25, 25);
  setMouseTracking(true);
}

void TClearButton::setPicNormal(const QImage& b) {
  normal_ = b;
  if (!normal_.isNull()) resize(normal_.width(), normal_.height());
}

const QImage& TClearButton::currentPicture() const {
  const QImage* pic;
  if (!isEnabled())
    pic = &disabled_;
  else if (!mouseInside_)
    pic = &normal_;
  else if (buttonDown_)
    pic = &pushed_;
  else
    pic = &hiLight_;
  // A state without a picture of its own shows the normal one.
  return pic->isNull() ? normal_ : *pic;
}

void TClearButton::paintEvent(QPaintEvent*) {
  const QImage& pic = currentPicture();
  if (pic.isNull()) return;
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QRect(0, 0, width(), height()), pic, QRect(0, 0, width(), height()));
}

void TClearButton::setInside(bool inside) {
  if (inside == mouseInside_) return;
  mouseInside_ = inside;
  // Without a highlight picture, crossing the edge changes the look only while a button is held.
  if (!hiLight_.isNull() || buttonDown_) repaint();
}

void TClearButton::enterEvent(QEnterEvent*) { setInside(true); }
void TClearButton::leaveEvent(QEvent*) { setInside(false); }

void TClearButton::mousePressEvent(QMouseEvent* e) {
  buttonDown_ = true;
  mouseInside_ = rect().contains(e->position().toPoint());
  if (!pushed_.isNull()) repaint();
  emit OnMouseDown(e);
}

// Qt delivers the second press of a quick pair as a double click; treating it as a press keeps the
// pushed look and OnMouseDown for it.
void TClearButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TClearButton::mouseMoveEvent(QMouseEvent* e) {
  // While a button is held the pointer is grabbed; entering and leaving
  // are then seen here.
  if (e->buttons() != Qt::NoButton) setInside(rect().contains(e->position().toPoint()));
  emit OnMouseMove(e);
}

void TClearButton::mouseReleaseEvent(QMouseEvent* e) {
  // Cleared before the repaint below, which would otherwise show the pushed picture again.
  buttonDown_ = false;
  const QPoint p = e->position().toPoint();
  // The row just below the button still counts; the column just right of
  // it does not.
  if (p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height()) {
    repaint();
    emit OnClick(this);
  }
  emit OnMouseUp(e);
}
