/*
 * Checks how a picture with a key colour becomes a shape. The first tests turn small images into
 * regions and compare them by covered pixels, since one area can be cut into rectangles in many
 * ways. The last drives a real widget through a fixed order: set properties, hand over a picture,
 * call Loaded, then change the picture or colour and look at the mask.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "skin/BitmapToRegion.h"
#include "skin/TNKImageForm.h"
#include "support/QtApp.h"

namespace {

constexpr QRgb kFuchsia = 0xFFFF00FF;

// Same pixels, however the rectangles are cut.
bool sameShape(const QRegion& a, const QRegion& b) { return a.xored(b).isEmpty(); }

TEST(BitmapToRegion, RunsOfOpaquePixels) {
  QImage three(3, 1, QImage::Format_RGB32);
  three.setPixel(0, 0, 0xFF000000);
  three.setPixel(1, 0, kFuchsia);
  three.setPixel(2, 0, 0xFF00FF00);
  const auto r = BitmapToRegion(three, kFuchsia, 0);
  ASSERT_TRUE(r);
  EXPECT_TRUE(sameShape(*r, QRegion(0, 0, 1, 1) + QRegion(2, 0, 1, 1)));
  // sameShape ignores the cutting, so the count is checked apart: the gap at x = 1 keeps two
  // rectangles.
  EXPECT_EQ(r->rectCount(), 2);

  QImage tol(2, 1, QImage::Format_RGB32);
  tol.setPixel(0, 0, qRgb(246, 9, 250));  // within 10 of fuchsia in every channel
  tol.setPixel(1, 0, qRgb(244, 9, 250));  // red is 11 away
  EXPECT_TRUE(sameShape(*BitmapToRegion(tol, kFuchsia, 10), QRegion(1, 0, 1, 1)));

  QImage solid(7, 5, QImage::Format_RGB32);
  solid.fill(0xFF123456);
  EXPECT_TRUE(sameShape(*BitmapToRegion(solid, kFuchsia, 0), QRegion(0, 0, 7, 5)));
  solid.fill(kFuchsia);
  // All pixels transparent still gives a value, an empty region; only the null image below gives
  // none.
  EXPECT_TRUE(BitmapToRegion(solid, kFuchsia, 0)->isEmpty());
  EXPECT_FALSE(BitmapToRegion(QImage(), kFuchsia, 0).has_value());
}

TEST(BitmapToRegion, MoreRunsThanOneBatchStillGiveTheWholeShape) {
  QImage checker(120, 90, QImage::Format_RGB32);  // 5400 runs
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) checker.setPixel(x, y, (x + y) % 2 ? kFuchsia : 0xFF000000);
  const QRegion r = *BitmapToRegion(checker, kFuchsia, 0);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(r.contains(QPoint(x, y)), (x + y) % 2 == 0) << x << "," << y;
}

TEST(TNKImageForm, ShapesAndSizesItsWindowOnce) {
  // The application object must exist before any QWidget is built.
  qtApp();
  QWidget form;
  form.resize(600, 400);
  TNKImageForm shaper(&form);
  shaper.move(304, 8);
  QWidget other(&form);
  other.setGeometry(310, 20, 10, 10);
  shaper.TransparentColor = kFuchsia;
  shaper.AutoRender = TNKImageForm::arColor;
  QImage pic(50, 30, QImage::Format_RGB32);
  pic.fill(0xFF202020);
  for (int x = 20; x < 30; ++x) pic.setPixel(x, 0, kFuchsia);
  shaper.setPicture(pic);  // before Loaded: nothing happens to the form
  EXPECT_EQ(other.pos(), QPoint(310, 20));
  shaper.Loaded();
  EXPECT_EQ(shaper.pos(), QPoint(0, 0));
  // Siblings shift by the shaper's old offset: 310 - 304 = 6 and 20 - 8 = 12.
  EXPECT_EQ(other.pos(), QPoint(6, 12));
  EXPECT_EQ(form.size(), QSize(50, 30));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(form.mask().contains(QPoint(25, 0)));
  EXPECT_TRUE(form.mask().contains(QPoint(25, 1)));

  // A second shift would put it at (-298, 4).
  shaper.setPicture(pic);  // again: nothing more moves
  EXPECT_EQ(other.pos(), QPoint(6, 12));

  shaper.TransparentColor = 0xFF202020;  // stored only
  EXPECT_TRUE(form.mask().contains(QPoint(25, 1)));
  shaper.AutoRender = TNKImageForm::arTopLeft;
  shaper.setPicture(pic);  // takes the colour of pixel (0, 0)
  // Pixel (0, 0) is 0xFF202020, so the body is cut and only the fuchsia strip, x 20 to 29 in row
  // 0, remains.
  EXPECT_TRUE(form.mask().contains(QPoint(25, 0)));
  EXPECT_FALSE(form.mask().contains(QPoint(25, 1)));
}

}  // namespace
