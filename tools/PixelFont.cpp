/*
 * Holds the letters of a small bitmap font and paints text with them one pixel at a time. The
 * patterns are turned into bit rows at compile time, and drawing looks each character up in that
 * table. Placing, measuring and painting share one fixed advance per character, whether the font
 * has it or not, so a measured width agrees with what is drawn. The table is constant, so nothing
 * has to be set up before the first call.
 */
#include "PixelFont.h"

#include <QPainter>

namespace {

struct Glyph {
  char c;
  unsigned char rows[7];
};

// Each row written as five pixels, 'X' set.
constexpr unsigned char row(const char (&s)[6]) {
  // The first character ends up in bit 4 and the last in bit 0: "X..X." gives binary 10010, which
  // is 0x12. The parameter takes an array of exactly six characters, five pixels and the closing
  // zero, so a row of another length does not compile.
  unsigned char v = 0;
  for (int i = 0; i < 5; ++i) v = static_cast<unsigned char>(v << 1 | (s[i] == 'X' ? 1 : 0));
  return v;
}

// Packs a character and its seven row strings into one Glyph. It is undefined after the table so
// that the one-letter name does not reach the code below.
#define G(ch, a, b, c, d, e, f, g) {ch, {row(a), row(b), row(c), row(d), row(e), row(f), row(g)}}
// The order is free because the search goes through the table from the start. Letters have to be
// entered as capitals, since the lookup raises its character first and would never find a small
// one.
constexpr Glyph kGlyphs[] = {
    G('A', ".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"),
    G('B', "XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."),
    G('C', ".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."),
    G('D', "XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."),
    G('E', "XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"),
    G('F', "XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."),
    G('G', ".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"),
    G('H', "X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"),
    G('I', ".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."),
    G('J', "..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."),
    G('K', "X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"),
    G('L', "X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"),
    G('M', "X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"),
    G('N', "X...X", "X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X"),
    G('O', ".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."),
    G('P', "XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."),
    G('Q', ".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"),
    G('R', "XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"),
    G('S', ".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."),
    G('T', "XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."),
    G('U', "X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."),
    G('V', "X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."),
    G('W', "X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."),
    G('X', "X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"),
    G('Y', "X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."),
    G('Z', "XXXXX", "....X", "...X.", "..X..", ".X...", "X....", "XXXXX"),
    G('0', ".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."),
    G('1', "..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."),
    G('2', ".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"),
    G('3', "XXXXX", "...X.", "..X..", "...X.", "....X", "X...X", ".XXX."),
    G('4', "...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."),
    G('5', "XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."),
    G('6', "..XX.", ".X...", "X....", "XXXX.", "X...X", "X...X", ".XXX."),
    G('7', "XXXXX", "....X", "...X.", "..X..", ".X...", ".X...", ".X..."),
    G('8', ".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."),
    G('9', ".XXX.", "X...X", "X...X", ".XXXX", "....X", "...X.", ".XX.."),
    G('.', ".....", ".....", ".....", ".....", ".....", ".....", "..X.."),
    G('-', ".....", ".....", ".....", ".XXX.", ".....", ".....", "....."),
    G('/', ".....", "....X", "...X.", "..X..", ".X...", "X....", "....."),
    G(':', ".....", "..X..", ".....", ".....", ".....", "..X..", "....."),
    G('%', "XX..X", "XX.X.", "...X.", "..X..", ".X...", ".X.XX", "X..XX"),
};
#undef G

}  // namespace

namespace PixelFont {

const unsigned char* glyph(QChar c) {
  // A character outside Latin-1 becomes 0 here, which no entry has, so it ends in the null result
  // like other unknown characters.
  const char want = char(c.toUpper().toLatin1());
  for (const Glyph& g : kGlyphs)
    if (g.c == want) return g.rows;
  return nullptr;
}

// The gap after the last letter is not counted: "EQ" is 2 * 6 - 1 = 11 pixels wide. Empty text is
// handled apart, as it would give -1.
int textWidth(const QString& text) { return text.isEmpty() ? 0 : int(text.size()) * kAdvance - 1; }

void draw(QPainter& g, const QRect& r, const QString& text, QColor colour, int flags) {
  // Left and top are the starting point, and the flags move it. "EQ" centred in 22 pixels starts
  // (22 - 11) / 2 = 5 pixels in. QRect::right() and bottom() are the last pixel inside, hence the
  // + 1. Nothing is clipped, so text wider than r runs over its sides.
  const int w = textWidth(text);
  int x = r.left(), y = r.top();
  if (flags & Qt::AlignHCenter) x = r.left() + (r.width() - w) / 2;
  if (flags & Qt::AlignRight) x = r.right() + 1 - w;
  if (flags & Qt::AlignVCenter) y = r.top() + (r.height() - kHeight) / 2;
  if (flags & Qt::AlignBottom) y = r.bottom() + 1 - kHeight;
  g.save();
  g.setPen(Qt::NoPen);
  g.setBrush(colour);
  for (const QChar c : text) {
    // 0x10 is the leftmost pixel's bit, and shifting it right by rx walks along the row.
    if (const unsigned char* rows = glyph(c))
      for (int ry = 0; ry < kHeight; ++ry)
        for (int rx = 0; rx < kWidth; ++rx)
          if (rows[ry] & (0x10 >> rx)) g.fillRect(x + rx, y + ry, 1, 1, colour);
    // Outside the test for a glyph, so an unknown character still takes its place, as textWidth
    // counts it.
    x += kAdvance;
  }
  g.restore();
}

}  // namespace PixelFont
