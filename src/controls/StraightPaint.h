#pragma once

#include <QRegion>
#include <functional>

class QBackingStore;
class QImage;
class QPaintDevice;
class QPainter;
class QWidget;

// Puts new pictures of boxes that change many times a second (the
// analyser, the scrolling name) on screen by painting them straight into
// their window's backing store and sending those pieces to the display
// together, past Qt's repaint of each widget: that repaint walks the
// window's other controls, delivers two events and sets up a widget
// painter for every frame, and each repaint is sent to the display by
// itself. The pieces painted go to the display when this is destroyed.
// UI thread only; made and destroyed within one call, never kept.
class StraightPaint {
 public:
  StraightPaint() = default;
  StraightPaint(const StraightPaint&) = delete;
  StraightPaint& operator=(const StraightPaint&) = delete;
  ~StraightPaint();

  // draw paints the whole box, opaque, in the box's own coordinates,
  // exactly as its paintEvent would, so what the window later repaints or
  // grabs is the same picture. False, having drawn nothing, when the box
  // cannot be painted so (hidden, covered in part by another control, in a
  // native child window, on a scaled or unexposed window): the caller
  // repaints the widget instead.
  bool paint(QWidget* box, const std::function<void(QPainter&)>& draw);
  // The same for a box whose whole picture is ready, opaque and of the
  // box's size: copied in as it stands where the pixels allow.
  bool paint(QWidget* box, const QImage& picture);

 private:
  bool put(QWidget* box, const std::function<void(QPaintDevice*, const QRect&)>& draw);
  void send();

  QBackingStore* store_ = nullptr;
  QRegion painted_;
};
