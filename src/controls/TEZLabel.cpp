/*
 * Paints a caption with optional shading and chooses a font size that suits the box. Fitting
 * happens during painting, not in the setters: they store a value and ask for a repaint. The font
 * size, box and caption of the last fit are remembered, so a repaint with nothing changed does no
 * measuring.
 */
#include "controls/TEZLabel.h"

#include <QFontMetrics>
#include <QPainter>

TEZLabel::TEZLabel(QWidget* parent) : QWidget(parent) {}

void TEZLabel::setCaption(const QString& c) {
  if (c == caption_) return;
  caption_ = c;
  update();
}

void TEZLabel::setAFitType(TFitType t) {
  if (t == fit_) return;
  fit_ = t;
  fitSize_ = -1;
  update();
}
void TEZLabel::setAStyle3D(T3DEffect s) {
  if (s == style_) return;
  style_ = s;
  update();
}
void TEZLabel::setAShadeRightBottom(const QColor& c) {
  if (c == shadeRB_) return;
  shadeRB_ = c;
  update();
}
void TEZLabel::setAShadeLeftTop(const QColor& c) {
  // While the fixed white shade is on, a new left-top colour is ignored, not kept for later.
  if (ltSet_ || c == shadeLT_) return;
  shadeLT_ = c;
  update();
}
void TEZLabel::setAShadeLTSet(bool on) {
  if (on) {
    // Saved only on the change from off to on; a second call with true would otherwise save white
    // over the caller's colour.
    if (!ltSet_) savedLT_ = shadeLT_;
    shadeLT_ = Qt::white;
  } else if (ltSet_) {
    shadeLT_ = savedLT_;
  }
  ltSet_ = on;
  update();
}
void TEZLabel::setAHShadeOffSet(int v) {
  if (v == hOff_) return;
  hOff_ = v;
  update();
}
void TEZLabel::setAVShadeOffSet(int v) {
  if (v == vOff_) return;
  vOff_ = v;
  update();
}
void TEZLabel::setTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  update();
}

QList<QPair<QPoint, QColor>> TEZLabel::effectLayers() const {
  const QColor c1 = style_ == Resit3d ? shadeRB_ : shadeLT_;
  const QColor c2 = style_ == Resit3d ? shadeLT_ : shadeRB_;
  // Raised3d puts the right-bottom shade at (1, 1) and the left-top shade at (-1, -1); Resit3d
  // exchanges the two colours, so the light seems to fall from the other side.
  if (style_ == Resit3d || style_ == Raised3d) return {{QPoint(1, 1), c2}, {QPoint(-1, -1), c1}};
  if (style_ == Shadowed3d) return {{QPoint(hOff_, vOff_), c2}};
  return {};
}

bool TEZLabel::fit() {
  QFont f = font();
  const int size = f.pointSize();
  if (size == fitSize_ && fitBox_ == this->size() && fitCaption_ == caption_) return false;
  // An empty caption has no width, so a horizontal fit would grow the font up to its limit.
  if (caption_.isEmpty()) return false;
  const int w = width(), h = height();
  const auto widthAt = [&](int points) {
    QFont t = f;
    t.setPointSize(std::max(1, points));
    return points <= 0 ? 0 : QFontMetrics(t).horizontalAdvance(caption_);
  };
  // The point size a character height of h pixels gives on this screen.
  const int heightPoints = std::max(1, int(h * 72.0 / logicalDpiY()));
  switch (fit_) {
    case NormalFit:
      break;
    case BestFitVert:
      f.setPixelSize(std::max(1, h));
      break;
    case BestFitBoth:
    case BestFithorz: {
      // BestFitBoth never goes above the size the height allows. BestFithorz ignores the height
      // and first raises hi until the caption is too wide or hi reaches 4096: a box 24 pixels high
      // at 96 dpi starts at 18 and goes on to 38, then 78.
      int lo = 0, hi = heightPoints;
      if (fit_ == BestFithorz)
        while (widthAt(hi) < w && hi < 4096) hi = std::abs(hi + 1) * 2;
      // Binary search: sizes below lo are known to be narrower than the box, sizes above hi are
      // not. If not even one point fits, the result is still held at 1.
      while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (widthAt(mid) < w)
          lo = mid + 1;
        else
          hi = mid - 1;
      }
      // hi is now the largest size whose caption fits; the last one tried
      // may be a size too large, which would clip the text.
      f.setPointSize(std::max(1, hi));
      break;
    }
  }
  setFont(f);
  // Read back from the widget because the next call compares against font(). The repaint that
  // setFont brings about then finds nothing changed and leaves the font alone.
  fitSize_ = font().pointSize();
  fitBox_ = this->size();
  fitCaption_ = caption_;
  return true;
}

void TEZLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!transparent_) p.fillRect(rect(), Color);
  const int flags = int(Alignment) | Qt::TextExpandTabs | Qt::TextWordWrap | Qt::TextShowMnemonic;
  p.setFont(font());
  for (const auto& [offset, colour] : effectLayers()) {
    p.setPen(colour);
    p.drawText(rect().translated(offset), flags, caption_);
  }
  if (fit()) p.setFont(font());
  p.setPen(isEnabled() ? FontColor : palette().color(QPalette::Disabled, QPalette::WindowText));
  p.drawText(rect(), flags, caption_);
}

void TEZLabel::leaveEvent(QEvent*) { emit OnMouseOut(this); }

void TEZLabel::mouseReleaseEvent(QMouseEvent*) { emit OnMouseUp(this); }
