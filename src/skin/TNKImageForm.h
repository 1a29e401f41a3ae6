#pragma once

#include <QImage>
#include <QWidget>

// An image control that shapes the window it sits on to its picture: on
// every picture change the window becomes frameless, its controls move so
// that the picture's top-left pixel is the window's, the window takes the
// region of the picture's non-transparent pixels as its mask and the size
// of the picture.
class TNKImageForm : public QWidget {
  Q_OBJECT
 public:
  enum TAutoRender { arNone, arColor, arTopLeft, arTopRight, arBottomLeft, arBottomRight, arCenter };

  explicit TNKImageForm(QWidget* parent = nullptr);
  // The settings every skinned window's shaper has: fuchsia cut out
  // exactly, reshaped at every picture change.
  static TNKImageForm* forSkin(QWidget* form, const char* name);

  // Setting these only stores them; the window is reshaped at the next
  // picture change.
  QRgb TransparentColor = qRgb(0, 0, 0);
  int Tolerance = 0;
  bool MoveForm = false;
  bool SolidControls = false;
  TAutoRender AutoRender = arNone;
  bool AutoSize = true;

  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& picture);
  // A hidden window may let go of its picture's pixels and keep its shape
  // and size; restorePixels() gives them back before it shows (the whole
  // picture is taken anew if it no longer fits).
  void dropPixels() { picture_ = QImage(); }
  void restorePixels(const QImage& picture);

  // The form has been built: find it and render once.
  void Loaded();
  void Render();
  void RenderAt(int x, int y);
  bool HasParentForm() const { return form_ != nullptr; }

 signals:
  void mousePressed(QMouseEvent* e);
  void mouseMoved(QMouseEvent* e);
  void mouseReleased(QMouseEvent* e);
  void mouseDoubleClicked(QMouseEvent* e);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void PictureChanged();

  QImage picture_;
  QWidget* form_ = nullptr;
};
