// Boxes put on screen straight into their window's backing store: where it
// may be done, what it leaves alone, and that the window's own repaint of
// such a box shows the very picture that was put there.
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/AnalyzerBox.h"
#include "controls/StraightPaint.h"
#include "controls/TRDText.h"
#include "support/QtApp.h"

namespace {

// What the window shows.
QImage shown(QWidget& top) {
  return top.screen()->grabWindow(top.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage piece(QWidget& top, const QWidget& box) {
  return shown(top).copy(QRect(box.mapTo(&top, QPoint()), box.size()));
}

bool allOf(const QImage& img, QColor c) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) != c) return false;
  return true;
}

TEST(StraightPaint, PaintsAnUncoveredBoxOfAShownWindowAndNothingElse) {
  qtApp();
  const QColor grey(90, 90, 90), green(0, 200, 0);
  const auto fillGreen = [&](QPainter& p) { p.fillRect(QRect(-5, -5, 100, 100), green); };
  struct Case {
    const char* what;
    bool showWindow, hideBox, cover;
  } cases[] = {
      {"an uncovered box", true, false, false},
      {"a box a clear sibling covers in part", true, false, true},
      {"a hidden box", true, true, false},
      {"a window never shown", false, false, false},
  };
  for (const Case& c : cases) {
    QWidget top;
    fillWith(top, QSize(60, 40), grey);
    QWidget box(&top);
    box.setAttribute(Qt::WA_OpaquePaintEvent);
    box.setGeometry(10, 5, 20, 10);
    QWidget cover(&top);  // draws nothing, like a button at rest
    cover.setGeometry(26, 2, 6, 6);
    cover.setVisible(c.cover);
    box.setVisible(!c.hideBox);
    if (c.showWindow) {
      top.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&top)) << c.what;
    }
    const QImage before = c.showWindow ? shown(top) : QImage();
    bool painted = false;
    {
      StraightPaint screen;
      painted = screen.paint(&box, fillGreen);
    }
    EXPECT_EQ(painted, c.showWindow && !c.hideBox && !c.cover) << c.what;
    if (!c.showWindow) continue;
    const QImage after = shown(top);
    if (!painted) {
      EXPECT_EQ(after, before) << c.what;
      continue;
    }
    // The box and not a pixel past it, though the drawing reaches further.
    EXPECT_TRUE(allOf(after.copy(box.geometry()), green)) << c.what;
    QImage rest = after;
    QPainter(&rest).fillRect(box.geometry(), grey);
    EXPECT_TRUE(allOf(rest, grey)) << c.what;
  }
}

// A face for a box: a gradient, so a misplaced copy shows.
QImage faceOf(QSize size) {
  QImage face(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) face.setPixel(x, y, qRgb(x * 4, y * 10, 60));
  return face;
}

TEST(StraightPaint, TheWindowRepaintsTheAnalyserAndTheNameAsTheyWerePutThere) {
  qtApp();
  QWidget top;
  fillWith(top, QSize(120, 60), Qt::black);
  AnalyzerBox fft(&top);
  fft.setGeometry(4, 30, 62, 15);
  fft.setStyle(AnalyzerBox::Style::Middle);
  fft.setColour(Qt::green);
  fft.setBackground(faceOf(fft.size()));
  TRDText name(&top);
  name.setGeometry(70, 4, 40, 17);
  TRDFont f;
  f.font.setPixelSize(11);
  f.Color = Qt::white;
  name.setRDFont(f);
  name.setText({"A name too long for its box"});
  name.setBackground(faceOf(name.size()));
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

  const QImage nameAtStart = piece(top, name);
  ASSERT_TRUE(name.moveTextTo(-7));
  {
    StraightPaint screen;  // both at once, as the analyser's tick does
    name.paintNow(screen);
    fft.frame(12, screen);
  }
  const QImage frame = piece(top, fft), moved = piece(top, name);
  EXPECT_NE(frame, faceOf(fft.size()));  // lines were drawn
  EXPECT_NE(moved, nameAtStart);
  // A repaint (an expose, a grab) shows the same pictures: the name where
  // it was moved to, the frame's lines and not new ones.
  EXPECT_EQ(fft.grab().toImage().convertToFormat(QImage::Format_RGB32), frame);
  EXPECT_EQ(name.grab().toImage().convertToFormat(QImage::Format_RGB32), moved);
  fft.repaint();
  EXPECT_EQ(piece(top, fft), frame);
}

// The name's picture as the analyser's tick puts it, against the one the
// widget paints, in the cases where the tick makes it without a painter
// (one line in opaque colours, with or without its extra copies) and where
// it cannot (colours that let the face show through): at offsets that
// leave the line inside the box, run it off either edge, or leave the box
// empty.
TEST(StraightPaint, TheScrollingNameIsPutAsTheWidgetPaintsIt) {
  qtApp();
  struct Case {
    const char* what;
    QColor colour;
    bool shadow, raise;
  } cases[] = {
      {"plain", Qt::white, false, false},
      {"with a shadow and a raised edge", QColor(255, 220, 0), true, true},
      {"in a colour the face shows through", QColor(255, 255, 255, 128), true, false},
  };
  for (const Case& c : cases) {
    QWidget top;
    fillWith(top, QSize(120, 40), Qt::black);
    TRDText name(&top);
    name.setGeometry(10, 6, 70, 17);
    TRDFont f;
    f.font.setPixelSize(11);
    f.Color = c.colour;
    f.FontShadow = {c.shadow, 2, 1, QColor(0, 0, 90)};
    f.FontRaise = {c.raise, -1, -1, QColor(200, 255, 200)};
    name.setRDFont(f);
    name.setText({"A name too long for its box"});
    name.setBackground(faceOf(name.size()));
    name.setOffsetY(1);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top)) << c.what;
    for (int x : {3, -1, -40, -name.textWidth() + 5, -name.textWidth() - 30, 65, 90}) {
      ASSERT_TRUE(name.moveTextTo(x)) << c.what;
      {
        StraightPaint screen;
        name.paintNow(screen);
      }
      EXPECT_EQ(piece(top, name), name.grab().toImage().convertToFormat(QImage::Format_RGB32))
          << c.what << " at " << x;
    }
  }
}

}  // namespace
