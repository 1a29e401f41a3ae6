#include "controls/TRDText.h"

#include "controls/StraightPaint.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

int TRDFont::height() const {
  const int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  return -std::abs(px);
}

TRDText::TRDText(QWidget* parent) : QWidget(parent) { resize(65, 17); }

void TRDText::setText(const QStringList& lines) {
  text_ = lines;
  textWidth_ = -1;
  lineCache_ = QImage();
  repaint();
}
void TRDText::setOffsetX(int x) {
  if (moveTextTo(x)) update();
}
bool TRDText::moveTextTo(int x) {
  if (x == offsetX_) return false;
  offsetX_ = x;
  return true;
}
void TRDText::setOffsetY(int y) {
  if (y == offsetY_) return;
  offsetY_ = y;
  repaint();
}
void TRDText::setRDFont(const TRDFont& f) {
  if (f == font_) return;
  font_ = f;
  textWidth_ = -1;
  lineCache_ = QImage();
  repaint();
}

std::pair<int, int> TRDText::lineRange(int y, int p, int boxHeight, int lines) {
  if (p == 0 || lines <= 0) return {0, -1};
  const int first = y > 0 ? 0 : std::abs(y / p);
  const int candidate = std::abs(boxHeight / p) + std::abs(y / p) + 2;
  const int last = candidate - 1 < lines - 1 ? candidate : lines - 1;
  return {first, last};
}

int TRDText::textWidth() const {
  if (textWidth_ >= 0) return textWidth_;
  const QFontMetrics fm(font_.font);
  int w = 0;
  for (const QString& l : text_) w = std::max(w, fm.horizontalAdvance(l));
  textWidth_ = w;
  return w;
}

void TRDText::setBackground(const QImage& face) {
  face_ = face;
  setAttribute(Qt::WA_OpaquePaintEvent, !face_.isNull());
  update();
}

void TRDText::paintLines(QPainter& p, int offsetX, int offsetY, int boxHeight) const {
  // Crisp pixels, like the bitmap fonts skins are drawn for; antialiasing
  // would also bleed a pixel past the text's own box.
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QFont font = font_.font;
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  const int pitchSigned = font_.height() - font_.LineGap;
  const int pitch = std::abs(pitchSigned);
  const auto [first, last] = lineRange(offsetY, pitchSigned, boxHeight, int(text_.size()));
  const int ascent = QFontMetrics(font_.font).ascent();
  if (font_.Angle != 0) p.rotate(-font_.Angle);
  for (int i = first; i <= last && i < text_.size(); ++i) {
    const int top = offsetY + i * pitch + ascent;
    for (const TModifyOptions* m : {&font_.FontRaise, &font_.FontShadow})
      if (m->Active) {
        p.setPen(m->Color);
        p.drawText(QPoint(offsetX + m->OffsetX, top + m->OffsetY), text_[i]);
      }
    p.setPen(font_.Color);
    p.drawText(QPoint(offsetX, top), text_[i]);
  }
}

void TRDText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintBox(p);
}

void TRDText::paintNow(StraightPaint& screen) {
  // Straight onto the window only where the face covers the whole box
  // opaquely, as the window's own repaint of an opaque box assumes.
  const bool opaque = face_.size() == size() && !face_.hasAlphaChannel();
  if (!opaque || !screen.paint(this, [this](QPainter& p) { paintBox(p); })) repaint();
}

void TRDText::paintBox(QPainter& p) const {
  if (!face_.isNull()) p.drawImage(0, 0, face_);
  if (font_.Angle != 0 || text_.size() != 1) return paintLines(p, offsetX_, offsetY_, height());
  // One line that scrolls: drawn once into a picture and moved from then
  // on, instead of laid out again eighteen times a second.
  const int pad = 2 + std::max({std::abs(font_.FontRaise.OffsetX), std::abs(font_.FontRaise.OffsetY),
                                std::abs(font_.FontShadow.OffsetX), std::abs(font_.FontShadow.OffsetY)});
  if (lineCache_.isNull()) {
    const QFontMetrics fm(font_.font);
    lineCache_ = QImage(textWidth() + fm.maxWidth() + 2 * pad, fm.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    lineCache_.fill(Qt::transparent);
    QPainter cache(&lineCache_);
    paintLines(cache, pad, pad, lineCache_.height());
  }
  p.drawImage(offsetX_ - pad, offsetY_ - pad, lineCache_);
}
