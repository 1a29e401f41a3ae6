/*
 * Synthetic enter and mouse events are sent straight to a button, and the tests check which
 * picture it would show, which signals fire and what changes its size. Pictures are single flat
 * colours, so reading one pixel tells which is current. No window is shown, but qtApp() comes
 * first in each test because Qt widgets need an application object.
 */
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "controls/TClearButton.h"
#include "support/QtApp.h"

namespace {

// RGB32 pixels read back with alpha 0xFF, so expected colours must carry it too.
QImage filled(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

TEST(TClearButton, StateTable) {
  qtApp();
  QWidget parent;
  TClearButton b(&parent);
  b.setPicNormal(filled(40, 15, 0xFF0000FF));
  b.setPicPushed(filled(40, 15, 0xFFFF0000));
  EXPECT_EQ(b.size(), QSize(40, 15));
  QSignalSpy clicks(&b, &TClearButton::OnClick);
  int ups = 0;
  QObject::connect(&b, &TClearButton::OnMouseUp, [&] { ++ups; });

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&b, &enter);
  EXPECT_EQ(b.currentPicture().pixel(0, 0), 0xFF0000FFu);  // no highlight picture: normal
  sendMouse(&b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(b.currentPicture().pixel(0, 0), 0xFFFF0000u);  // held, inside: pushed
  // The button took its picture's 40-pixel width, so x = 60 is outside while the left button stays
  // held.
  sendMouse(&b, QEvent::MouseMove, {60, 5}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(b.currentPicture().pixel(0, 0), 0xFF0000FFu);  // held, outside: normal
  sendMouse(&b, QEvent::MouseMove, {6, 6}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(b.currentPicture().pixel(0, 0), 0xFFFF0000u);  // back inside: pushed
  sendMouse(&b, QEvent::MouseButtonRelease, {6, 6}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_FALSE(b.ButtonDown());

  sendMouse(&b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  sendMouse(&b, QEvent::MouseMove, {60, 5}, Qt::NoButton, Qt::LeftButton);
  sendMouse(&b, QEvent::MouseButtonRelease, {60, 5}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks.count(), 1);  // released outside: no click
  // Both releases are reported by OnMouseUp, including the one outside that gave no click.
  EXPECT_EQ(ups, 2);

  b.setEnabled(false);
  EXPECT_EQ(b.currentPicture().pixel(0, 0), 0xFF0000FFu);  // disabled shows the normal picture
}

// Every press lands at (5, 5), so only the release point and the mouse button vary. Without
// pictures the button is 25 by 25, making (24, 24) its last pixel; a release at y = 25 still
// clicks, at y = 26 it does not.
TEST(TClearButton, WhereAReleaseCounts) {
  qtApp();
  struct Case {
    QPoint at;
    Qt::MouseButton button;
    bool click;
  } cases[] = {
      {{0, 0}, Qt::LeftButton, true},    {{24, 24}, Qt::LeftButton, true},
      {{10, 25}, Qt::LeftButton, true},  // the row just below counts
      {{25, 10}, Qt::LeftButton, false},  // the column just right does not
      {{-1, 10}, Qt::LeftButton, false}, {{10, 26}, Qt::LeftButton, false},
      {{10, 10}, Qt::RightButton, true}, {{10, 10}, Qt::MiddleButton, true},
  };
  for (const Case& c : cases) {
    TClearButton b;  // no pictures at all: draws nothing, still clicks
    QSignalSpy clicks(&b, &TClearButton::OnClick);
    sendMouse(&b, QEvent::MouseButtonPress, {5, 5}, c.button, c.button);
    sendMouse(&b, QEvent::MouseButtonRelease, c.at, c.button, Qt::NoButton);
    EXPECT_EQ(clicks.count(), c.click ? 1 : 0) << c.at.x() << "," << c.at.y() << " " << c.button;
    EXPECT_TRUE(b.currentPicture().isNull());
  }
}

TEST(TClearButton, PicturesAndSize) {
  qtApp();
  TClearButton b;
  EXPECT_EQ(b.size(), QSize(25, 25));
  // A null picture leaves the size alone rather than shrinking the button to nothing.
  b.setPicNormal(QImage());
  EXPECT_EQ(b.size(), QSize(25, 25));
  b.PicNormal() = filled(40, 15, 0xFF00FF00);  // filled in place, as the skin does: no resize
  EXPECT_EQ(b.size(), QSize(25, 25));
  // The same picture resizes the button once it goes through the setter.
  b.setPicNormal(filled(40, 15, 0xFF00FF00));
  EXPECT_EQ(b.size(), QSize(40, 15));
}

}  // namespace
