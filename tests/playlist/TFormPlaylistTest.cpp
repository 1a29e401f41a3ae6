#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/TSlider.h"
#include "platform/IniFile.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackEngine.h"
#include "support/Seams.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistListModel.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TFormPlaylist.h"
#include "support/QtApp.h"
#include "support/TestMedia.h"

namespace {

// A list line of megabytes (a one-line .m3u of 4 MB) is shown cut to what
// a row can show: the view lays out every character it is given.
TEST(PlaylistListModel, ARowShowsNoMoreThanAScreenHolds) {
  qtApp();
  PlaylistModel list;
  const QString huge = "/music/" + QString(4 * 1024 * 1024, QChar('a')) + ".mp3";
  list.append(huge, huge);
  list.append("/music/short.mp3", "short.mp3");
  PlaylistListModel rows(list);
  rows.refresh();
  const QString shown = rows.data(rows.index(0)).toString();
  EXPECT_EQ(shown.size(), PlaylistListModel::kMaxShownChars);
  EXPECT_TRUE(shown.startsWith("/music/aaa"));
  EXPECT_EQ(rows.data(rows.index(1)).toString(), "short.mp3");
  QListView view;
  view.setModel(&rows);
  view.resize(200, 100);
  view.show();
  QCoreApplication::processEvents();
}

TEST(TFormPlaylist, SliderRange) {
  struct Case {
    int count, rows;
    bool visible;
    int minimum;
  } cases[] = {{5, 5, false, 0}, {6, 5, true, -1}, {7, 5, true, -2}, {20, 5, true, -15}, {0, 5, false, 0},
               {1, 0, true, -1}};
  for (const Case& c : cases) {
    const auto r = TFormPlaylist::sliderRange(c.count, c.rows);
    EXPECT_EQ(r.visible, c.visible) << c.count;
    if (c.visible) {
      EXPECT_EQ(r.minimum, c.minimum) << c.count;
    }
  }
}

TEST(TFormPlaylist, WindowDragSticksToEdgesAndDocks) {
  const QRect wa(0, 0, 1024, 738), main(300, 200, 275, 116);
  const QSize size(275, 200);
  TFormPlaylist::Drag d{true, true, true, false, QPoint(50, 5)};
  // 9 pixels from the left edge: caught there.
  QPoint at = TFormPlaylist::dragStep(d, QPoint(15, 400), size, QPoint(44, 5), wa, main);
  EXPECT_EQ(at, QPoint(0, 400));
  EXPECT_FALSE(d.followX);  // held while the pointer stays within 10 pixels
  at = TFormPlaylist::dragStep(d, at, size, QPoint(45, 5), wa, main);
  EXPECT_EQ(at.x(), 0);
  at = TFormPlaylist::dragStep(d, at, size, QPoint(70, 5), wa, main);  // pulled 20 pixels: freed
  EXPECT_TRUE(d.followX);

  // Dropped just under the main window with little travel: docked and centred.
  TFormPlaylist::Drag e{true, true, true, false, QPoint(50, 5)};
  at = TFormPlaylist::dragStep(e, QPoint(300, 310), size, QPoint(52, 8), wa, main);
  EXPECT_EQ(at, QPoint(300, 316));
  EXPECT_TRUE(e.docked);
  EXPECT_FALSE(e.followY);
  // The right edge: left = right − width.
  TFormPlaylist::Drag r{true, true, true, false, QPoint(0, 0)};
  at = TFormPlaylist::dragStep(r, QPoint(740, 300), size, QPoint(5, 0), wa, main);
  EXPECT_EQ(at.x(), 1024 - 275);
}

TEST(TFormPlaylist, ListSliderAndPlacement) {
  qtApp();
  QTemporaryDir dir;
  IniFile settings(dir.filePath("Korvo.ini"));
  PlaylistModel model;
  FakeView view;
  FakeXaudio xaudio;
  PlaybackController playback(model, EngineContext{xaudio}, settings, view);
  PlaylistController adder(model, playback, view, dir.path() + "/");
  FixedDesktop desktop(QRect(0, 0, 1024, 738));
  ScriptedChooser chooser;
  QWidget mainWindow;
  TFormPlaylist w(model, adder, settings, desktop, chooser, mainWindow);
  w.resize(200, 150);
  auto& c = w.controls();
  c.PanelPlaylist->setGeometry(5, 5, 150, 100);
  c.Playlist->setGeometry(0, 0, 150, 100);
  c.SliderPlaylist->setGeometry(160, 5, 12, 100);

  // Keys that put the window partly off the screen: the top left corner.
  settings.writeInteger("Playlist", "X", 1000);
  settings.writeInteger("Playlist", "Y", 10);
  w.show();
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  w.close();
  EXPECT_EQ(IniFile(dir.filePath("Korvo.ini")).readInteger("Playlist", "X", -1), 0);
  settings.writeInteger("Playlist", "X", 100);
  settings.writeInteger("Playlist", "Y", 120);
  w.show();
  EXPECT_EQ(w.pos(), QPoint(100, 120));

  for (int i = 0; i < 40; ++i) adder.AddDroppedFile(QString("/m/%1.mp3").arg(i));
  w.PlayListChange();
  const int rows = w.visibleRows();
  ASSERT_GT(rows, 0);
  EXPECT_TRUE(c.SliderPlaylist->isVisible());
  EXPECT_EQ(c.SliderPlaylist->MinValue(), -(40 - rows));
  EXPECT_EQ(c.SliderPlaylist->MaxValue(), 0);  // the first time the list outgrows its page too
  EXPECT_EQ(c.SliderPlaylist->Value(), 0);
  // The wheel over the list or over its scroll bar scrolls the list, and
  // the slider follows the list however it scrolls (to the playing item).
  QScrollBar* bar = c.Playlist->verticalScrollBar();
  QApplication::processEvents();  // the list lays its items out
  const auto wheel = [](QWidget* on, int delta) {
    const QPointF at(on->width() / 2.0, on->height() / 2.0);
    QWheelEvent e(at, on->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(on, &e);
  };
  wheel(c.Playlist->viewport(), -120);
  const int afterListWheel = bar->value();
  EXPECT_GT(afterListWheel, 0);
  EXPECT_EQ(c.SliderPlaylist->Value(), -afterListWheel);
  wheel(c.SliderPlaylist, -120);
  EXPECT_GT(bar->value(), afterListWheel);
  EXPECT_EQ(c.SliderPlaylist->Value(), -bar->value());
  c.Playlist->scrollTo(c.Playlist->model()->index(39, 0));
  EXPECT_EQ(c.SliderPlaylist->Value(), c.SliderPlaylist->MinValue());
  c.SliderPlaylist->setValue(0);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(c.Playlist->model()->rowCount(), 40);
  // The first row is whole at the top; at the slider's end the last row is
  // whole at the bottom.
  EXPECT_EQ(c.Playlist->visualRect(c.Playlist->model()->index(0, 0)).top(), 0);
  c.SliderPlaylist->setValue(c.SliderPlaylist->MinValue());
  const QRect last = c.Playlist->visualRect(c.Playlist->model()->index(39, 0));
  EXPECT_TRUE(c.Playlist->viewport()->rect().contains(last)) << last.top() << " " << last.bottom();
  c.SliderPlaylist->setValue(0);

  // Moving the model moves the list: both lists follow a drag step.
  model.move(1, 3);
  EXPECT_EQ(c.Playlist->model()->index(3, 0).data().toString(), "1.mp3");
  EXPECT_EQ(model.path(3), "/m/1.mp3");

  // A press on the empty space under the items, dragged over them, moves
  // nothing; a drag that starts on an item moves that item.
  QWidget* vp = c.Playlist->viewport();
  model.clear();
  for (int i = 0; i < 3; ++i) adder.AddDroppedFile(QString("/m/%1.mp3").arg(i));
  const QPoint row0 = c.Playlist->visualRect(c.Playlist->model()->index(0, 0)).center();
  const QPoint row2 = c.Playlist->visualRect(c.Playlist->model()->index(2, 0)).center();
  const QPoint below(row0.x(), vp->height() - 2);
  ASSERT_LT(c.Playlist->indexAt(below).row(), 0);
  QTest::mousePress(vp, Qt::LeftButton, {}, below);
  QTest::mouseMove(vp, row0);
  QTest::mouseMove(vp, row2);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, row2);
  EXPECT_EQ(model.flTempList(), QStringList({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3"}));
  QTest::mousePress(vp, Qt::LeftButton, {}, row0);
  QMouseEvent move(QEvent::MouseMove, row2, vp->mapToGlobal(row2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, row2);
  EXPECT_EQ(model.flTempList(), QStringList({"/m/1.mp3", "/m/2.mp3", "/m/0.mp3"}));


  w.toggle();  // hide: remembered at once
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(IniFile(dir.filePath("Korvo.ini")).readBool("Properties", "Playlist", true));
  w.PlaylistDocked = true;
  w.toggle();
  EXPECT_FALSE(w.PlaylistDocked);  // showing again clears the dock
  EXPECT_TRUE(IniFile(dir.filePath("Korvo.ini")).readBool("Properties", "Playlist", false));
}

}  // namespace
