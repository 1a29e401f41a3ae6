#include <QBuffer>
#include <QDataStream>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/TSlider.h"
#include "support/QtApp.h"

namespace {

// A ruler whose every column has its own colour, so the tiling can be read.
QImage columnRuler(int w = 10, int h = 4) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) img.setPixel(x, y, qRgb(10 + x * 20, 1, 2));
  return img;
}
int sourceColumn(const QImage& ruler, int x) { return (qRed(ruler.pixel(x, 0)) - 10) / 20; }

TEST(TSlider, RulerKeepsItsEndsAndTilesItsInside) {
  qtApp();
  TSlider s;
  s.setImage(TSlider::ImageHRuler, columnRuler());
  s.resize(53, 20);
  std::vector<int> expect;
  for (int x = 0; x <= 7; ++x) expect.push_back(x);
  for (int copy = 0; copy < 7; ++copy)
    for (int x = 2; x <= 7; ++x) expect.push_back(x);
  for (int x = 7; x <= 9; ++x) expect.push_back(x);
  ASSERT_EQ(s.RulerPicture().width(), 53);
  for (int x = 0; x < 53; ++x) EXPECT_EQ(sourceColumn(s.RulerPicture(), x), expect[size_t(x)]) << x;

  s.resize(8, 20);  // shorter than the picture: its start, cut
  ASSERT_EQ(s.RulerPicture().width(), 8);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(sourceColumn(s.RulerPicture(), x), x);

  s.resize(10, 20);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(sourceColumn(s.RulerPicture(), x), x);

  // What is drawn is the ruler as laid out last, also after a new picture
  // of the same size (its pixels are made when drawn).
  s.setOptions(0);
  s.resize(53, 20);
  const QPoint onRuler = s.RulerOrigin() + QPoint(30, 1);
  EXPECT_EQ(s.grab().toImage().pixel(onRuler), s.RulerPicture().pixel(30, 1));
  QImage plain = columnRuler();
  plain.fill(qRgb(200, 3, 4));
  s.setImage(TSlider::ImageHRuler, plain);
  EXPECT_EQ(s.grab().toImage().pixel(onRuler), qRgb(200, 3, 4));
}

TEST(TSlider, ValuesClampAndMapToPixels) {
  qtApp();
  TSlider s;
  s.setOptions(0);
  s.setMaxValue(300);
  s.setIncrement(1);
  QSignalSpy changes(&s, &TSlider::OnChange);
  s.setValue(1000);
  EXPECT_EQ(s.Value(), 300);
  s.setValue(-5);
  EXPECT_EQ(s.Value(), 0);
  s.setValue(0);
  EXPECT_EQ(changes.count(), 2);  // only real changes

  // A track of 100 pixels on 0..100 with Increment 10: the value is exact,
  // the thumb snaps.
  TSlider t;
  t.setOptions(0);
  t.resize(100 + t.thumb()->width(), 20);
  ASSERT_EQ(t.TrackLength(), 100);
  t.setValue(37);
  EXPECT_EQ(t.Value(), 37);
  EXPECT_EQ(t.thumb()->x(), 30);
  t.setOptions(TSlider::soSmooth);
  t.setValue(45);
  EXPECT_EQ(t.thumb()->x(), 45);
  EXPECT_EQ(t.ValueToPixel(25), 25);
  // Ties go to the even neighbour: 0..200 over 100 pixels, 1 → 0.5 → 0, 3 → 1.5 → 2.
  t.setMaxValue(200);
  EXPECT_EQ(t.ValueToPixel(1), 0);
  EXPECT_EQ(t.ValueToPixel(3), 2);
}

TEST(TSlider, VerticalHasItsMinimumAtTheBottom) {
  qtApp();
  TSlider s;
  s.setOrientation(TSlider::soVertical);
  s.resize(20, 120);
  EXPECT_EQ(s.thumb()->size(), QSize(17, 9));
  s.setValue(0);
  EXPECT_EQ(s.thumb()->y(), s.height() - s.thumb()->height());
  s.setValue(100);
  EXPECT_EQ(s.thumb()->y(), 0);
  s.setImage(TSlider::ImageVThumb, QImage(40, 6, QImage::Format_RGB32));
  EXPECT_EQ(s.thumb()->size(), QSize(20, 6));
  s.setImage(TSlider::ImageVThumb, QImage());  // back to the built-in one
  EXPECT_EQ(s.thumb()->size(), QSize(17, 9));
  EXPECT_EQ(s.UserImages(), 0);
}

TEST(TSlider, StepsAndKeys) {
  qtApp();
  struct Case {
    int increment, from;
    TSlider::StepKind kind;
    int expected;
  } cases[] = {
      {10, -5, TSlider::skIncrease, 10}, {10, -5, TSlider::skDecrease, -10}, {1, -1, TSlider::skIncrease, 0},
      {10, 15, TSlider::skIncrease, 20}, {10, 15, TSlider::skDecrease, 0},   {1, 3, TSlider::skToMin, -40},
      {1, 3, TSlider::skToMax, 40},      {1, 40, TSlider::skIncrease, 40},
  };
  for (const Case& c : cases) {
    TSlider s;
    s.setMinValue(-40);
    s.setMaxValue(40);
    s.setIncrement(c.increment);
    s.setValue(c.from);
    s.StepValue(c.kind);
    EXPECT_EQ(s.Value(), c.expected) << c.increment << " " << c.from << " " << c.kind;
  }
  TSlider v;
  v.setOrientation(TSlider::soVertical);
  v.resize(20, 100);
  v.setMinValue(-40);
  v.setMaxValue(40);
  v.setIncrement(1);
  v.setValue(-1);
  QTest::keyClick(&v, Qt::Key_Up);
  EXPECT_EQ(v.Value(), 0);
  QTest::keyClick(&v, Qt::Key_Right);  // not an axis of a vertical slider
  EXPECT_EQ(v.Value(), 0);
  QTest::keyClick(&v, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(v.Value(), 0);
  QTest::keyClick(&v, Qt::Key_Home);
  EXPECT_EQ(v.Value(), -40);
  QTest::keyClick(&v, Qt::Key_End);
  EXPECT_EQ(v.Value(), 40);
}

TEST(TSlider, DraggingTheThumb) {
  qtApp();
  TSlider s;
  s.setOptions(TSlider::soSmooth);
  s.resize(109, 20);  // a track of 100 pixels
  QSignalSpy changes(&s, &TSlider::OnChange), stops(&s, &TSlider::OnStopTracking);
  TSliderThumb* t = s.thumb();
  sendMouse(t, QEvent::MouseButtonPress, QPoint(4, 5), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(s.Tracking());
  EXPECT_TRUE(t->Pressed());
  for (int x : {14, 24, 24, 34}) sendMouse(t, QEvent::MouseMove, QPoint(x - t->x(), 5), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(s.Value(), 30);
  EXPECT_EQ(changes.count(), 3);  // one per new value
  EXPECT_EQ(stops.count(), 0);
  sendMouse(t, QEvent::MouseButtonRelease, QPoint(4, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(stops.count(), 1);
  EXPECT_FALSE(t->Pressed());

  // The right button does not grab the thumb.
  sendMouse(t, QEvent::MouseButtonPress, QPoint(4, 5), Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(s.Tracking());
}

TEST(TSlider, HoldingTheTrackRepeatsEvery400ms) {
  qtApp();
  TSlider s;
  s.setOptions(0);
  s.setIncrement(10);
  s.resize(109, 20);
  QSignalSpy stops(&s, &TSlider::OnStopTracking);
  int downsSeen = 0;
  QObject::connect(&s, &TSlider::OnMouseDown, [&] { ++downsSeen; });
  sendMouse(&s, QEvent::MouseButtonPress, QPoint(60, 5), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(s.Value(), 10);  // the first step at once
  EXPECT_EQ(downsSeen, 1);
  QTest::qWait(300);
  EXPECT_EQ(s.Value(), 10);  // no repeat before 400 ms
  QTest::qWait(650);
  EXPECT_GE(s.Value(), 20);  // then one step every 400 ms
  QTest::qWait(2000);
  EXPECT_EQ(s.Value(), 60);  // until the thumb has reached the pointer
  QTest::qWait(500);
  EXPECT_EQ(s.Value(), 60);
  sendMouse(&s, QEvent::MouseButtonRelease, QPoint(60, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(stops.count(), 0);

  sendMouse(&s, QEvent::MouseButtonPress, QPoint(100, 5), Qt::RightButton, Qt::RightButton);
  sendMouse(&s, QEvent::MouseButtonRelease, QPoint(100, 5), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(s.Value(), 60);
  EXPECT_EQ(downsSeen, 2);  // the ordinary event still fires
}

TEST(TSlider, DegenerateSizesDoNotDivideByZero) {
  qtApp();
  TSlider s;
  s.resize(5, 20);  // shorter than its thumb
  EXPECT_LE(s.TrackLength(), 0);
  s.setValue(70);
  EXPECT_EQ(s.Value(), 70);
  EXPECT_EQ(s.thumb()->x(), 0);
  s.setValue(500);
  EXPECT_EQ(s.Value(), 100);
  s.setEdgeSize(5);  // 2 × 5 is not shorter than the 10-pixel ruler: refused
  EXPECT_EQ(s.EdgeSize(), 2);
  s.setEdgeSize(-1);
  EXPECT_EQ(s.EdgeSize(), 2);
  s.setImage(TSlider::ImageHRuler, QImage(3, 3, QImage::Format_RGB32));  // no inside to tile
  s.resize(50, 20);
  EXPECT_EQ(s.RulerPicture().width(), 50);
  s.setMinValue(95);  // closer than one Increment to the maximum: refused
  EXPECT_EQ(s.MinValue(), 0);
}

// A skin may give a slider no length or no height at all, or a picture
// of nothing: it lays out once and stays usable, in both orientations.
TEST(TSlider, ASliderOfNoSizeLaysOutOnce) {
  qtApp();
  struct Case {
    QSize size;
    TSlider::Orientation orientation;
    bool emptyRuler;
  } cases[] = {{{0, 0}, TSlider::soHorizontal, false},  {{8, 0}, TSlider::soHorizontal, false},
               {{0, 8}, TSlider::soHorizontal, false},  {{0, 0}, TSlider::soVertical, false},
               {{8, 0}, TSlider::soVertical, false},    {{0, 0}, TSlider::soHorizontal, true},
               {{40, 0}, TSlider::soVertical, true}};
  for (const Case& c : cases) {
    TSlider s;
    s.setOrientation(c.orientation);
    if (c.emptyRuler) {
      s.setImage(TSlider::ImageHRuler, QImage(1, 1, QImage::Format_RGB32).copy(0, 0, 0, 0));
      s.setImage(TSlider::ImageVRuler, QImage(1, 1, QImage::Format_RGB32).copy(0, 0, 0, 0));
    }
    s.setGeometry(QRect(QPoint(-16384, -16384), c.size));
    s.setValue(40);
    EXPECT_EQ(s.Value(), 40);
    s.StepValue(TSlider::skIncrease);
    s.RulerPicture();
    s.show();
    QCoreApplication::processEvents();
  }
}

TEST(TSlider, OnlyUserPicturesArePersisted) {
  qtApp();
  TSlider a;
  const QImage ruler = columnRuler();
  a.setImage(TSlider::ImageHRuler, ruler);
  EXPECT_EQ(a.UserImages(), 1u << 1);
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    a.save(out);
  }
  QByteArray builtinOnly;
  {
    TSlider plain;
    QDataStream out(&builtinOnly, QIODevice::WriteOnly);
    plain.save(out);
  }
  EXPECT_EQ(builtinOnly.size(), 1);  // just the byte
  TSlider b;
  QDataStream in(bytes);
  b.load(in);
  EXPECT_EQ(b.UserImages(), 1u << 1);
  EXPECT_EQ(b.image(TSlider::ImageHRuler), ruler.convertToFormat(QImage::Format_RGB32));
}

TEST(TSlider, OliveIsTransparentInThumbAndRuler) {
  qtApp();
  QWidget parent;
  fillWith(parent, QSize(60, 30), QColor(1, 2, 3));
  TSlider s(&parent);
  s.setOptions(0);
  s.resize(60, 30);
  s.Color = QColor(0, 0, 0);
  const QImage shot = parent.grab().toImage();
  // The built-in ruler is olive outside its groove: the slider's colour shows.
  EXPECT_EQ(shot.pixelColor(30, s.RulerOrigin().y()), QColor(0, 0, 0));
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ASSERT_NE(shot.pixelColor(x, y), QColor(128, 128, 0)) << x << "," << y;
}

}  // namespace
