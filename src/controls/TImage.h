#pragma once

#include <QImage>
#include <QWidget>

// A plain picture control: shows its picture (nothing where it has none)
// and reports a click when a mouse button is released over it. The toggle
// images of the preferences and equalizer panels are these; their owners
// repaint the face for each state.
class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr) : QWidget(parent) {}
  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& p);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
};
