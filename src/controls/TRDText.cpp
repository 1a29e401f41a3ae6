#include "controls/TRDText.h"

#include "controls/StraightPaint.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>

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
  bool shown = false;
  if (opaque)
    shown = composeLine() ? screen.paint(this, frame_) : screen.paint(this, [this](QPainter& p) { paintBox(p); });
  if (!shown) repaint();
}

int TRDText::linePad() const {
  return 2 + std::max({std::abs(font_.FontRaise.OffsetX), std::abs(font_.FontRaise.OffsetY),
                       std::abs(font_.FontShadow.OffsetX), std::abs(font_.FontShadow.OffsetY)});
}

bool TRDText::oneLine() const { return font_.Angle == 0 && text_.size() == 1; }

void TRDText::makeLineCache() const {
  if (!lineCache_.isNull()) return;
  const int pad = linePad();
  const QFontMetrics fm(font_.font);
  lineCache_ = QImage(textWidth() + fm.maxWidth() + 2 * pad, fm.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
  lineCache_.fill(Qt::transparent);
  {
    QPainter cache(&lineCache_);
    paintLines(cache, pad, pad, lineCache_.height());
  }
  lineSolid_ = true;
  for (int y = 0; y < lineCache_.height() && lineSolid_; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(lineCache_.constScanLine(y));
    for (int x = 0; x < lineCache_.width(); ++x)
      if (qAlpha(row[x]) != 0 && qAlpha(row[x]) != 255) {
        lineSolid_ = false;
        break;
      }
  }
}

void TRDText::paintBox(QPainter& p) const {
  if (!face_.isNull()) p.drawImage(0, 0, face_);
  if (!oneLine()) return paintLines(p, offsetX_, offsetY_, height());
  // One line that scrolls: drawn once into a picture and moved from then
  // on, instead of laid out again eighteen times a second.
  makeLineCache();
  const int pad = linePad();
  p.drawImage(offsetX_ - pad, offsetY_ - pad, lineCache_);
}

bool TRDText::composeLine() {
  if (!oneLine() || face_.format() != QImage::Format_RGB32) return false;
  makeLineCache();
  // Text drawn without antialiasing in opaque colours has pixels that are
  // wholly there or not at all: laid over the face by copying them, the
  // picture is exactly the painter's, without a painter's set-up at each
  // of the eighteen frames a second.
  if (!lineSolid_) return false;
  if (frame_.size() != size()) frame_ = QImage(size(), QImage::Format_RGB32);
  const size_t row = size_t(width()) * sizeof(QRgb);
  for (int y = 0; y < height(); ++y) std::memcpy(frame_.scanLine(y), face_.constScanLine(y), row);
  const int pad = linePad();
  const QPoint at(offsetX_ - pad, offsetY_ - pad);
  const QRect over = QRect(at, lineCache_.size()) & frame_.rect();
  for (int y = over.top(); y <= over.bottom(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(lineCache_.constScanLine(y - at.y()));
    QRgb* to = reinterpret_cast<QRgb*>(frame_.scanLine(y));
    for (int x = over.left(); x <= over.right(); ++x)
      if (const QRgb c = from[x - at.x()]; qAlpha(c) != 0) to[x] = c;
  }
  return true;
}
