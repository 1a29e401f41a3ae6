#pragma once

#include <QImage>
#include <QWidget>

// A plain picture control: shows its picture (nothing where it has none)
// and reports a click when a mouse button is released over it. The toggle
// images of the preferences and equalizer panels are these: the skin gives
// each its two faces when it is laid out, and their owners pick the face
// for each state.
class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr) : QWidget(parent) {}
  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& p);
  // The faces for off and on; the off face is shown until showFace().
  void setFaces(const QImage& off, const QImage& on);
  void showFace(bool on) { setPicture(on ? on_ : off_); }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picture_, off_, on_;
};
