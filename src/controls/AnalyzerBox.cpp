#include "controls/AnalyzerBox.h"

#include "controls/StraightPaint.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

AnalyzerBox::AnalyzerBox(QWidget* parent) : QWidget(parent) {
  // Until it has its piece of the face the window shows through.
  setAttribute(Qt::WA_NoSystemBackground);
}

void AnalyzerBox::setBackground(const QImage& face) {
  face_ = face.isNull() ? QImage() : face.convertToFormat(QImage::Format_RGB32);
  // With its own background nothing behind the box is painted again.
  setAttribute(Qt::WA_OpaquePaintEvent, !face_.isNull());
  frameReady_ = false;
  update();
}

QString AnalyzerBox::nameOf(Style s) {
  switch (s) {
    case Style::None: return QStringLiteral("None");
    case Style::Circle: return QStringLiteral("Circle");
    case Style::Bottom: return QStringLiteral("Bottom");
    case Style::Middle: break;
  }
  return QStringLiteral("Middle");
}

AnalyzerBox::Style AnalyzerBox::styleNamed(const QString& name) {
  for (Style s : {Style::None, Style::Circle, Style::Middle, Style::Bottom})
    if (name == nameOf(s)) return s;
  return Style::Middle;
}

AnalyzerBox::Style AnalyzerBox::next(Style s) {
  switch (s) {
    case Style::None: return Style::Circle;
    case Style::Circle: return Style::Middle;
    case Style::Middle: return Style::Bottom;
    case Style::Bottom: break;
  }
  return Style::None;
}

int AnalyzerBox::level(int leftPeak, int rightPeak, int height) {
  if (height < 1 || height > 200) return 0;
  return ((leftPeak + rightPeak) / 2) / (200 / height);
}

void AnalyzerBox::setStyle(Style s) {
  style_ = s;
  level_ = -1;
  frameReady_ = false;
  update();
}

void AnalyzerBox::frame(int level, StraightPaint& screen) {
  level_ = level;
  frameReady_ = false;
  if (face_.isNull() || style_ == Style::None) return repaint();
  makeFrame();
  // Straight onto the window only where the frame covers the whole box (the
  // face is the box's size), as the window's own repaint of an opaque box
  // assumes.
  if (!screen.paint(this, frame_)) repaint();
}

int AnalyzerBox::random(int k) { return k <= 0 ? 0 : int(rng_() % unsigned(k)); }

void AnalyzerBox::paintFrame(QImage& img, int level) {
  if (style_ == Style::None || img.depth() != 32) return;
  const int H = height(), W = width(), n = W / 10;
  if (style_ == Style::Circle) {
    // Slanted lines from the middle: the painter draws them.
    QPainter p(&img);
    p.setClipRect(rect());
    p.setPen(QPen(colour_, 1));
    for (int i = 0; i < 10; ++i)
      for (int x = i * n; x <= i * n + n; ++x) p.drawLine(QPoint(W / 2, H / 2), QPoint(x, H + 1 - random(level + 1)));
    return;
  }
  // The other styles draw upright lines only, set pixel by pixel: the
  // painter's set-up for each of some sixty short lines cost more than
  // the lines themselves.
  const int right = std::min(W, img.width()), bottom = std::min(H, img.height());
  const QRgb pen = colour_.rgb();  // opaque: the same in a premultiplied picture
  uchar* const bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  // Lines from a to b with b itself left out, as the box's canvas draws
  // them: one pixel column each.
  const auto line = [&](int x, int y0, int y1) {
    if (y1 == y0 || x < 0 || x >= right) return;
    const int last = y1 > y0 ? y1 - 1 : y1 + 1;
    const int from = std::max(0, std::min(y0, last)), to = std::min(bottom - 1, std::max(y0, last));
    for (int y = from; y <= to; ++y) reinterpret_cast<QRgb*>(bits + y * stride)[x] = pen;
  };
  for (int i = 0; i < 10; ++i)
    for (int x = i * n; x <= i * n + n; ++x) {
      if (style_ == Style::Middle) {
        const int a = random(level / 2), b = random(level / 2);
        line(x, H / 2 - a, H / 2 + b + 1);
      } else {
        line(x, H, H - 1);
        line(x, H, H + 1 - random(level + 1));
      }
    }
}

void AnalyzerBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (level_ < 0 || style_ == Style::None) {
    if (!face_.isNull()) p.drawImage(0, 0, face_);
    return;
  }
  if (!frameReady_ || frameBox_ != size()) makeFrame();
  p.drawImage(0, 0, frame_);
}

void AnalyzerBox::makeFrame() {
  if (face_.isNull()) {
    // No piece of the face yet: the lines go over whatever shows through.
    if (frame_.size() != size() || frame_.format() != QImage::Format_ARGB32_Premultiplied)
      frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    frame_.fill(Qt::transparent);
  } else {
    // The frame's picture is the box's own, never shared: each frame
    // starts again from the face by a copy, without a new allocation.
    if (frame_.size() != face_.size() || frame_.format() != face_.format())
      frame_ = QImage(face_.size(), face_.format());
    std::memcpy(frame_.bits(), face_.constBits(), size_t(face_.sizeInBytes()));
  }
  paintFrame(frame_, level_);
  frameReady_ = true;
  frameBox_ = size();
}

void AnalyzerBox::mouseReleaseEvent(QMouseEvent*) { emit released(); }
