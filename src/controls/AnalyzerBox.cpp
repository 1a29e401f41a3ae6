#include "controls/AnalyzerBox.h"

#include <QPainter>

AnalyzerBox::AnalyzerBox(QWidget* parent) : QWidget(parent) {
  // Until it has its piece of the face the window shows through.
  setAttribute(Qt::WA_NoSystemBackground);
}

void AnalyzerBox::setBackground(const QImage& face) {
  face_ = face;
  // With its own background nothing behind the box is painted again.
  setAttribute(Qt::WA_OpaquePaintEvent, !face_.isNull());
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
  update();
}

void AnalyzerBox::frame(int level) {
  level_ = level;
  update();
}

int AnalyzerBox::random(int k) { return k <= 0 ? 0 : int(rng_() % unsigned(k)); }

void AnalyzerBox::paintFrame(QPainter& p, int level) {
  const int H = height(), W = width(), n = W / 10;
  p.setClipRect(rect());
  p.setPen(QPen(colour_, 1));
  // Lines from a to b with b itself left out, as the box's canvas draws
  // them: one pixel column each.
  const auto line = [&](int x, int y0, int y1) {
    if (y1 == y0) return;
    const int step = y1 > y0 ? 1 : -1;
    p.drawLine(x, y0, x, y1 - step);
  };
  for (int i = 0; i < 10; ++i)
    for (int x = i * n; x <= i * n + n; ++x) {
      switch (style_) {
        case Style::Middle: {
          const int a = random(level / 2), b = random(level / 2);
          line(x, H / 2 - a, H / 2 + b + 1);
          break;
        }
        case Style::Bottom: {
          line(x, H, H - 1);
          line(x, H, H + 1 - random(level + 1));
          break;
        }
        case Style::Circle: {
          const int r = random(level + 1);
          p.drawLine(QPoint(W / 2, H / 2), QPoint(x, H + 1 - r));
          break;
        }
        case Style::None:
          return;
      }
    }
}

void AnalyzerBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!face_.isNull()) p.drawImage(0, 0, face_);
  if (level_ < 0 || style_ == Style::None) return;
  paintFrame(p, level_);
}

void AnalyzerBox::mouseReleaseEvent(QMouseEvent*) { emit released(); }
