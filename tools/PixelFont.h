#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

// The skins' label lettering: a 5 × 7 pixel font of capitals, digits and a
// few signs, drawn pixel by pixel so that every letter stays legible at the
// sizes a skin face has room for (an outline font at 7 or 8 pixels without
// antialiasing turns V and Y alike, R into E, K into a blob). Lower-case
// letters are drawn as capitals.
namespace PixelFont {

constexpr int kWidth = 5, kHeight = 7, kAdvance = 6;

// The glyph's rows, top first, bit 4 the leftmost pixel; null for a
// character the font lacks (drawn as a space).
const unsigned char* glyph(QChar c);
int textWidth(const QString& text);
// Draws text in r as QPainter::drawText would place it (flags: alignment).
void draw(QPainter& g, const QRect& r, const QString& text, QColor colour, int flags);

}  // namespace PixelFont
