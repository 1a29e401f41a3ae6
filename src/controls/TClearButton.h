#pragma once

#include <QImage>
#include <QWidget>

// The skinned push button: no look of its own, only its pictures (normal,
// highlighted, pushed), drawn over whatever lies beneath it. A click is
// reported once, when any mouse button is released over it.
class TClearButton : public QWidget {
  Q_OBJECT
 public:
  explicit TClearButton(QWidget* parent = nullptr);

  // A non-empty normal picture also sizes the button.
  void setPicNormal(const QImage& b);
  void setPicHiLight(const QImage& b) { hiLight_ = b; }
  void setPicPushed(const QImage& b) { pushed_ = b; }
  // The owned pictures, for the skin code to fill in place (no resize).
  QImage& PicNormal() { return normal_; }
  QImage& PicHiLight() { return hiLight_; }
  QImage& PicPushed() { return pushed_; }

  bool ButtonDown() const { return buttonDown_; }
  bool MouseInside() const { return mouseInside_; }
  // The picture the next paint shows (null: nothing).
  const QImage& currentPicture() const;

 signals:
  void OnClick(TClearButton* sender);
  void OnMouseDown(QMouseEvent* e);
  void OnMouseMove(QMouseEvent* e);
  void OnMouseUp(QMouseEvent* e);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void setInside(bool inside);

  QImage normal_, hiLight_, pushed_, disabled_;
  bool buttonDown_ = false;
  bool mouseInside_ = false;
};
