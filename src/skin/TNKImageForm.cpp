/*
 * Shapes a window to a picture held by a child control. A new picture goes through
 * PictureChanged(), which sizes the control, picks the transparent colour according to AutoRender
 * and ends in Render(), where the window itself is changed. Nothing reaches the window before
 * Loaded() has stored it in form_. Mouse events are passed on as signals, except for a left press
 * that drags the window.
 */
#include "skin/TNKImageForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "skin/BitmapToRegion.h"

TNKImageForm::TNKImageForm(QWidget* parent) : QWidget(parent) {}

TNKImageForm* TNKImageForm::forSkin(QWidget* form, const char* name) {
  auto* s = new TNKImageForm(form);
  s->setObjectName(QString::fromLatin1(name));
  s->TransparentColor = 0xFFFF00FF;
  s->Tolerance = 0;
  s->AutoRender = arColor;
  return s;
}

void TNKImageForm::setPicture(const QImage& picture) {
  picture_ = picture;
  PictureChanged();
}

void TNKImageForm::restorePixels(const QImage& picture) {
  // With an equal size only a repaint is needed, as the mask still fits; otherwise the window is
  // shaped again.
  if (picture.size() != size()) return setPicture(picture);
  picture_ = picture;
  update();
}

void TNKImageForm::Loaded() {
  form_ = window();
  PictureChanged();
}

void TNKImageForm::PictureChanged() {
  // The size must be set before rendering: the corner cases read their pixel by it, and Render()
  // gives it to the window.
  if (AutoSize && !picture_.isNull()) setGeometry(x(), y(), picture_.width(), picture_.height());
  update();
  switch (AutoRender) {
    case arNone: return;
    case arColor: Render(); return;
    case arTopLeft: RenderAt(0, 0); return;
    case arTopRight: RenderAt(width() - 1, 0); return;
    case arBottomLeft: RenderAt(0, height() - 1); return;
    case arBottomRight: RenderAt(width() - 1, height() - 1); return;
    case arCenter: RenderAt(width() / 2, height() / 2); return;
  }
}

void TNKImageForm::RenderAt(int x, int y) {
  // The alpha byte is forced to opaque, so 0x00FF00FF becomes 0xFFFF00FF. A point outside the
  // picture keeps the previous colour.
  if (picture_.valid(x, y)) TransparentColor = picture_.pixel(x, y) | 0xFF000000u;
  Render();
}

void TNKImageForm::Render() {
  if (!form_) return;
  if (!(form_->windowFlags() & Qt::FramelessWindowHint)) form_->setWindowFlag(Qt::FramelessWindowHint, true);
  // Copied first because the loop also moves this control to (0, 0). With the picture at (12, 8),
  // a button at (20, 30) goes to (8, 22); a second render finds zero offsets and moves nothing.
  const int l = x(), t = y();
  if (l != 0 || t != 0) {
    for (QObject* o : form_->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) w->move(w->x() - l, w->y() - t);
  }
  const std::optional<QRegion> shape = BitmapToRegion(picture_, TransparentColor, Tolerance);
  // The control's geometry serves as the shape if no region comes back. It is read after the move,
  // so it is in window coordinates.
  QRegion region = shape ? *shape : QRegion(geometry());
  if (SolidControls) {
    for (QObject* o : form_->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && w != this && !w->isWindow()) region += w->geometry();
  }
  // An empty mask means "no mask" to Qt; a wholly transparent picture must
  // show nothing, so it gets a mask no pixel of the window lies in.
  form_->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
  form_->resize(width(), height());
}

void TNKImageForm::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

void TNKImageForm::mousePressEvent(QMouseEvent* e) {
  if (MoveForm && form_ && e->button() == Qt::LeftButton) {
    // The window manager moves the window with the pointer.
    if (QWindow* w = form_->windowHandle()) w->startSystemMove();
    // A press that starts a drag isn't emitted; other buttons still are.
    return;
  }
  emit mousePressed(e);
}
void TNKImageForm::mouseMoveEvent(QMouseEvent* e) { emit mouseMoved(e); }
void TNKImageForm::mouseReleaseEvent(QMouseEvent* e) { emit mouseReleased(e); }
void TNKImageForm::mouseDoubleClickEvent(QMouseEvent* e) { emit mouseDoubleClicked(e); }
