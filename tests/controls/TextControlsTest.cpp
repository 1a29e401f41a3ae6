/*
 * Checks two painted text controls directly, without a window on screen. The TEZLabel tests set
 * properties, then read back the fitted font size, the list of effect layers and a signal count.
 * The TRDText tests check the visible line range as plain arithmetic, then grab a flat-coloured
 * parent and look for pixels that changed. Tests that create widgets call qtApp() first, since Qt
 * needs an application object before a widget exists.
 */
#include <QFontMetrics>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "controls/TEZLabel.h"
#include "controls/TRDText.h"
#include "support/QtApp.h"

namespace {

int captionWidth(const TEZLabel& l, int points) {
  QFont f = l.font();
  f.setPointSize(points);
  return QFontMetrics(f).horizontalAdvance(l.Caption());
}

TEST(TEZLabel, BestFitBothFindsTheLargestSizeThatFits) {
  qtApp();
  TEZLabel l;
  l.resize(48, 12);
  l.setCaption(" 00:00:00");
  ASSERT_TRUE(l.fit());
  const int size = l.font().pointSize();
  // The largest size whose caption is narrower than the box, at most what
  // the height gives.
  const int heightLimit = std::max(1, int(12 * 72.0 / l.logicalDpiY()));
  EXPECT_LT(captionWidth(l, size), 48) << size;
  // At 96 dpi the height limit is int(12 * 72 / 96) = 9 points. Below that limit, one point more
  // must already reach the 48 pixel width, which proves the size is the largest and not just one
  // that fits.
  EXPECT_TRUE(size == heightLimit || captionWidth(l, size + 1) >= 48) << size;
  EXPECT_LE(size, heightLimit);

  EXPECT_FALSE(l.fit());  // nothing changed: no refit
  l.setCaption("128");
  EXPECT_TRUE(l.fit());
  l.setAFitType(TEZLabel::NormalFit);
  const int before = l.font().pointSize();
  l.setCaption("a much longer caption than fits");
  l.fit();
  EXPECT_EQ(l.font().pointSize(), before);
}

TEST(TEZLabel, EffectsAndShades) {
  qtApp();
  TEZLabel l;
  l.setAStyle3D(TEZLabel::Shadowed3d);
  auto layers = l.effectLayers();
  ASSERT_EQ(layers.size(), 1);
  EXPECT_EQ(layers[0].first, QPoint(5, -5));  // 5 right, 5 up
  EXPECT_EQ(layers[0].second, QColor(128, 128, 128));

  l.setAShadeLeftTop(Qt::blue);
  l.setAShadeLTSet(true);
  EXPECT_EQ(l.AShadeLeftTop(), QColor(Qt::white));
  l.setAShadeLeftTop(Qt::red);  // held at white
  EXPECT_EQ(l.AShadeLeftTop(), QColor(Qt::white));
  l.setAShadeLTSet(false);
  // Blue returns, so the red set while the flag was on was dropped, not stored for later.
  EXPECT_EQ(l.AShadeLeftTop(), QColor(Qt::blue));

  l.setAStyle3D(TEZLabel::Resit3d);
  layers = l.effectLayers();
  ASSERT_EQ(layers.size(), 2);
  EXPECT_EQ(layers[0], qMakePair(QPoint(1, 1), QColor(Qt::blue)));
  EXPECT_EQ(layers[1], qMakePair(QPoint(-1, -1), QColor(128, 128, 128)));
  l.setAStyle3D(TEZLabel::Raised3d);
  layers = l.effectLayers();
  EXPECT_EQ(layers[0], qMakePair(QPoint(1, 1), QColor(128, 128, 128)));

  QSignalSpy out(&l, &TEZLabel::OnMouseOut);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&l, &leave);
  EXPECT_EQ(out.count(), 1);
}

TEST(TRDText, LineRange) {
  struct Case {
    int y, p, box, lines, first, last;
  } cases[] = {
      {-30, -11, 17, 10, 2, 5},  // drawing starts at line 2
      {0, -11, 17, 10, 0, 3},
      {5, -11, 17, 10, 0, 3},
      {0, -11, 17, 1, 0, 0},
      {-30, -11, 17, 3, 2, 2},
  };
  for (const Case& c : cases) {
    const auto [first, last] = TRDText::lineRange(c.y, c.p, c.box, c.lines);
    EXPECT_EQ(first, c.first) << c.y;
    EXPECT_EQ(last, c.last) << c.y;
  }
}

// Whether any pixel of the control differs from the parent's colour.
bool drawsSomething(QWidget& parent) {
  // Grabbing the parent renders its children too. The parent must be filled with the same grey
  // that is compared here.
  const QImage img = parent.grab().toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) != QColor(200, 200, 200)) return true;
  return false;
}

TEST(TRDText, DrawsOverItsParentAtItsOffset) {
  qtApp();
  QWidget parent;
  fillWith(parent, QSize(57, 17), QColor(200, 200, 200));
  TRDText t(&parent);
  t.resize(57, 17);
  TRDFont f;
  f.font.setPixelSize(11);
  f.Color = Qt::black;
  t.setRDFont(f);
  t.setText({"Track name"});
  EXPECT_TRUE(drawsSomething(parent));
  t.setOffsetX(t.width());  // entirely past the right edge
  EXPECT_FALSE(drawsSomething(parent));
  // For a text 60 pixels wide the offset is -61, so it ends just before the left edge.
  t.setOffsetX(-t.textWidth() - 1);  // has just left on the left
  EXPECT_FALSE(drawsSomething(parent));
  EXPECT_EQ(f.height(), -11);
}

}  // namespace
