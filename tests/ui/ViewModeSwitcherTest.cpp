#include <gtest/gtest.h>

#include "ui/ViewModes.h"
#include "ui/ViewModeSwitcher.h"

namespace {

// The switcher with a skin application that does what the real one does
// with the window's place: remember it when asked, then move to the mode's.
struct Rig {
  ViewState state;
  ViewModeSwitcher v{state};
  QPoint window{200, 150};
  QSize size{275, 116};
  QList<bool> applied;
  Rig() {
    state.workArea = QRect(0, 0, 1024, 738);
    state.NormalPosition = window;
    QObject::connect(&v, &ViewModeSwitcher::applyRequested, [this](bool remember) {
      applied << remember;
      if (remember) state.NormalPosition = window;
      window = ViewModes::position(ViewModes::row(state.mode), state.NormalPosition, state.workArea, size);
    });
  }
};

TEST(ViewModeSwitcher, PanelSwitches) {
  Rig r;
  r.v.panelSwitch(ViewMode::MainMenu);  // already shown: nothing
  EXPECT_TRUE(r.applied.isEmpty());
  r.v.panelSwitch(ViewMode::EQ);
  EXPECT_TRUE(r.state.FadeFromPanel);
  EXPECT_EQ(r.applied, QList<bool>({false}));
  r.v.panelSwitch(ViewMode::ID3);
  EXPECT_TRUE(r.state.FadeFromPanel);
  r.state.mode = ViewMode::Small;
  r.v.panelSwitch(ViewMode::Prefs);  // from the small mode: no fade
  EXPECT_FALSE(r.state.FadeFromPanel);
  r.state.mode = ViewMode::TopLeft;
  r.window = QPoint(0, 0);
  r.v.panelSwitch(ViewMode::MainMenu);
  EXPECT_FALSE(r.state.FadeFromPanel);
  EXPECT_EQ(r.window, QPoint(200, 150));  // back at NormalPosition
}

TEST(ViewModeSwitcher, SmallCornerAndDoubleClick) {
  Rig r;
  r.state.mode = ViewMode::EQ;
  r.v.faceDoubleClick();
  EXPECT_EQ(r.state.mode, ViewMode::Small);
  r.v.faceDoubleClick();
  EXPECT_EQ(r.state.mode, ViewMode::MainMenu);  // not back to EQ

  r.window = QPoint(300, 310);
  r.v.cornerSwitch(ViewMode::TopRight);
  EXPECT_EQ(r.state.NormalPosition, QPoint(300, 310));  // entering a corner remembers
  EXPECT_EQ(r.window, QPoint(1024 - 275 + 1, 0));
  r.v.cornerSwitch(ViewMode::TopRight);  // again: the skin is applied, NormalPosition kept
  EXPECT_EQ(r.applied.last(), false);
  EXPECT_EQ(r.state.NormalPosition, QPoint(300, 310));
  r.v.cornerSwitch(ViewMode::BotLeft);
  EXPECT_EQ(r.window, QPoint(0, 738 - 116));
  r.v.faceDoubleClick();  // leaving a corner goes back to NormalPosition
  EXPECT_EQ(r.state.mode, ViewMode::MainMenu);
  EXPECT_EQ(r.window, QPoint(300, 310));

  r.v.smallSwitch();
  EXPECT_EQ(r.state.mode, ViewMode::Small);
  const int count = r.applied.size();
  r.v.smallSwitch();  // already small
  EXPECT_EQ(r.applied.size(), count);
  r.v.shrinkToggle();
  EXPECT_EQ(r.state.mode, ViewMode::MainMenu);
  r.state.mode = ViewMode::Prefs;
  r.v.shrinkToggle();
  EXPECT_EQ(r.state.mode, ViewMode::Small);
  EXPECT_EQ(r.applied.last(), false);
}

TEST(ViewModeSwitcher, DraggingSnapsToEdgesAndCarriesADockedPlaylist) {
  Rig r;
  ViewModeSwitcher::Playlist p{true, false, QPoint(500, 500), QSize(275, 200)};
  QPoint w(15, 200);
  ASSERT_TRUE(r.v.press(QPoint(50, 5), w, p));
  r.v.move(QPoint(44, 5), w, r.size, p);  // 6 to the left: 9 from the edge
  EXPECT_EQ(w.x(), 0);
  EXPECT_FALSE(r.v.drag.MoveX);
  r.v.move(QPoint(45, 5), w, r.size, p);  // still within 10 of the grab point: held
  EXPECT_EQ(w.x(), 0);
  r.v.move(QPoint(70, 5), w, r.size, p);  // pulled away: free again
  EXPECT_TRUE(r.v.drag.MoveX);
  r.v.release(w);
  EXPECT_EQ(r.state.NormalPosition, w);

  // The playlist within 9 pixels of the spot centred under the window docks.
  w = QPoint(300, 200);
  p.pos = QPoint(300 + 6, 200 + 116 + 4);
  ASSERT_TRUE(r.v.press(QPoint(50, 5), w, p));
  r.v.move(QPoint(50, 5), w, r.size, p);
  EXPECT_TRUE(p.docked);
  EXPECT_EQ(p.pos.x(), 300);
  // The next drag carries it, keeping its horizontal offset, right under the window.
  r.v.release(w);
  ASSERT_TRUE(r.v.press(QPoint(50, 5), w, p));
  r.v.move(QPoint(150, 105), w, r.size, p);
  EXPECT_EQ(w, QPoint(400, 300));
  EXPECT_EQ(p.pos, QPoint(400, 416));
  // With the playlist docked, the bottom snap leaves room for it.
  r.v.move(QPoint(50, 5 + 125), w, r.size, p);
  EXPECT_EQ(w.y(), 738 - 116 - 200);
  EXPECT_EQ(p.pos.y(), 738 - 200);
}

TEST(ViewModeSwitcher, PressesInCornersAndAfterLeavingThem) {
  Rig r;
  ViewModeSwitcher::Playlist p;
  r.v.cornerSwitch(ViewMode::TopLeft);
  EXPECT_FALSE(r.v.press(QPoint(5, 5), r.window, p));  // a corner window cannot be dragged
  r.v.faceDoubleClick();
  // The first press after leaving the corner is the user's: it drags.
  EXPECT_TRUE(r.v.press(QPoint(5, 5), r.window, p));
  r.v.release(r.window);
  r.v.panelSwitch(ViewMode::EQ);  // and after any later switch too
  EXPECT_TRUE(r.v.press(QPoint(5, 5), r.window, p));
  r.v.release(r.window);

  r.v.cornerSwitch(ViewMode::BotRight);
  EXPECT_FALSE(r.v.outOfCorner(r.window, r.size));
  EXPECT_TRUE(r.v.outOfCorner(r.window + QPoint(0, -40), r.size));
  r.state.mode = ViewMode::MainMenu;
  EXPECT_FALSE(r.v.outOfCorner(QPoint(1, 2), r.size));
}

}  // namespace
