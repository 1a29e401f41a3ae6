/*
 * Runs the fader's two effects, dissolve and blend, on a 20 × 10 widget going from a black picture
 * to a white one. The rig sets the size and both pictures first, then a test sets a rate, runs an
 * effect and looks at the frame count and the working picture. The effects are finished when the
 * call returns, so the results are read straight afterwards.
 */
#include <gtest/gtest.h>

#include "support/QtApp.h"
#include "ui/TFader.h"

namespace {

// QImage's == also compares the format, so a picture made here equals the fader's working picture
// just when that is Format_RGB32 too.
QImage plain(QSize s, QRgb c) {
  QImage img(s, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// The parent is declared before the fader, so the fader is destroyed first and takes itself off
// the parent. In the other order the parent would try to delete a child that is not on the heap.
struct FaderRig {
  QWidget parent;
  TFader f{&parent};
  explicit FaderRig(QSize s = QSize(20, 10)) {
    parent.resize(s);
    f.setGeometry(QRect(QPoint(0, 0), s));
    f.frameIntervalMs = 0;
    f.setPicFrom(plain(s, 0xFF000000));
    f.setPicTo(plain(s, 0xFFFFFFFF));
  }
};

// Rate 30 gives 200 / 30 = 6 pixels a frame. 33 frames replace 198 of them and a 34th the last
// two.
TEST(TFader, DissolveReplacesPixelsPerFrameInFrames) {
  qtApp();
  struct Case {
    int rate, frames;
  } cases[] = {{25, 25}, {200, 200}, {1, 1}, {30, 34}};  // 200 pixels: 8, 1, 200 and 6 a frame (the rest in more frames)
  for (const Case& c : cases) {
    FaderRig r;
    r.f.setDisolvRate(c.rate);
    EXPECT_EQ(TFader::pixelsPerFrame(200, c.rate), std::max(1, 200 / c.rate));
    r.f.Dissolve();
    EXPECT_EQ(r.f.framesShown, c.frames) << c.rate;
    EXPECT_EQ(r.f.working(), plain(QSize(20, 10), 0xFFFFFFFF));  // wholly the to-picture
  }
}

TEST(TFader, BlendRunsRatePlusOneFramesWithALinearWeight) {
  qtApp();
  FaderRig r;
  r.f.setBlendRate(4);
  r.f.Blend();
  EXPECT_EQ(r.f.framesShown, 5);
  EXPECT_EQ(r.f.working().pixel(3, 3), 0xFFFFFFFFu);
  // 0xC8 is 200, so a weight of 128 must give 100. Weight 0 then gives black although work still
  // holds 100, so a frame is made from the two pictures and not from the previous frame.
  QImage work = plain(QSize(2, 1), 0), from = plain(QSize(2, 1), 0xFF000000), to = plain(QSize(2, 1), 0xFFC8C8C8);
  TFader::blendFrame(work, from, to, 128);  // half way
  EXPECT_EQ(qRed(work.pixel(0, 0)), 100);
  TFader::blendFrame(work, from, to, 0);
  EXPECT_EQ(work.pixel(0, 0), 0xFF000000u);
}

TEST(TFader, ReversedEffectsExchangeThePicturesAndKeepTheExchange) {
  qtApp();
  FaderRig r;
  r.f.setBlendRate(2);
  r.f.ReverseBlend();
  EXPECT_EQ(r.f.working().pixel(0, 0), 0xFF000000u);  // ends on the former from-picture
  EXPECT_EQ(r.f.PicFrom().pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(r.f.PicTo().pixel(0, 0), 0xFF000000u);
  r.f.setDisolvRate(50);
  r.f.ReverseDissolve();  // exchanged back
  EXPECT_EQ(r.f.working().pixel(0, 0), 0xFFFFFFFFu);
}

// The dissolve rate cannot exceed the number of pixels, here 200, while the blend rate stops at
// 255. So 255 is cut for one and kept for the other.
TEST(TFader, RatesAreClamped) {
  qtApp();
  FaderRig r;  // 20 × 10
  struct Case {
    int in, dissolve, blend;
  } cases[] = {{0, 1, 1}, {-5, 1, 1}, {25, 25, 25}, {255, 200, 255}, {300, 200, 255}};
  for (const Case& c : cases) {
    r.f.setDisolvRate(c.in);
    r.f.setBlendRate(c.in);
    EXPECT_EQ(r.f.DisolvRate(), c.dissolve) << c.in;
    EXPECT_EQ(r.f.BlendRate(), c.blend) << c.in;
  }
}

}  // namespace
