#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QImage>

class QPainter;
class StraightPaint;
#include <QWidget>

// An extra copy of the text drawn at an offset in a colour (a shadow or a
// raised edge).
struct TModifyOptions {
  bool Active = false;
  int OffsetX = 0, OffsetY = 0;
  QColor Color;
  bool operator==(const TModifyOptions&) const = default;
};

// A font with a line gap, a rotation and two extra copies of the text.
struct TRDFont {
  QFont font;
  QColor Color = Qt::black;
  int LineGap = 0;
  int Angle = 0;  // degrees, counter-clockwise
  TModifyOptions FontShadow{false, 1, 1, Qt::black};
  TModifyOptions FontRaise{false, -1, -1, Qt::white};
  // The font's height value: negative, its magnitude the character height
  // in pixels.
  int height() const;
  bool operator==(const TRDFont&) const = default;
};

// Lines of text drawn with a TRDFont over whatever lies beneath the control
// (its parent's painting shows through, being a child without a background
// of its own), at a movable offset.
class TRDText : public QWidget {
  Q_OBJECT
 public:
  explicit TRDText(QWidget* parent = nullptr);

  const QStringList& Text() const { return text_; }
  void setText(const QStringList& lines);
  int OffsetX() const { return offsetX_; }
  void setOffsetX(int x);
  // Moves the text without asking for a paint: the caller paints (the
  // analyser tick repaints the name where it runs, rather than posting an
  // update that wakes the event loop again). False when it stood there
  // already.
  bool moveTextTo(int x);
  // Puts the box as it stands on screen, through screen where it can.
  void paintNow(StraightPaint& screen);
  int OffsetY() const { return offsetY_; }
  void setOffsetY(int y);
  const TRDFont& RDFont() const { return font_; }
  void setRDFont(const TRDFont& f);
  // The piece of the window's face under the text: with it each repaint
  // (18 a second while a name scrolls) paints this box and nothing behind.
  void setBackground(const QImage& face);

  // The first and last lines that can be seen, for an offset y, a line
  // pitch p (the signed height − LineGap), the box height and the count.
  static std::pair<int, int> lineRange(int y, int p, int boxHeight, int lines);
  // Width in pixels of the widest line; kept until the text or font
  // changes, since the scrolling asks for it on every tick.
  int textWidth() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QStringList text_{QStringLiteral("TRDText")};
  int offsetX_ = 0, offsetY_ = 0;
  TRDFont font_;
  mutable int textWidth_ = -1;
  QImage face_;
  mutable QImage lineCache_;  // the one line, drawn at offset (linePad, linePad)
  mutable bool lineSolid_ = false;  // each of its pixels wholly opaque or clear
  QImage frame_;                    // the box's last picture made by composeLine
  void paintLines(QPainter& p, int offsetX, int offsetY, int boxHeight) const;
  void paintBox(QPainter& p) const;
  bool oneLine() const;
  int linePad() const;
  void makeLineCache() const;
  // The box's picture in frame_ without a painter, where that gives the
  // painter's picture exactly; false, having made nothing, elsewhere.
  bool composeLine();
};
