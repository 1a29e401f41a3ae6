// The pop-up menus, the tray icon's component, always on top and the about
// and artist windows, in the player's main window.
#include <QAction>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/MainMenu.h"
#include "app/MainShell.h"
#include "app/TFormMain.h"
#include "controls/TClearButton.h"
#include "platform/IniFile.h"
#include "playback/PlaybackController.h"
#include "playlist/TFormPlaylist.h"
#include "skin/SkinApplier.h"
#include "skin/TFormArtist.h"
#include "support/QtApp.h"
#include "support/Seams.h"
#include "support/TestMedia.h"
#include "ui/TDdhAppExt.h"
#include "ui/TFormAbout.h"

namespace {

// The name is what MainMenu::entry looks up and the handler is a key of MainMenu::Handlers.
// Several rows may share one handler: menuPlay and Play1 both run btnPlayClick.
struct Row {
  const char* name;
  const char* caption;
  const char* handler;
};

// Every entry of the three menus, its caption and the handler it runs.
const Row kPopupMenu1[] = {
    {"OpenFile1", "&File", "OpenFile1Click"},
    {"MenuOpen", "&URL", "MenuOpenClick"},
    {"menu_Skins", "&Skins", "menu_SkinsClick"},
    {"menuOnTop", "&Always On Top", "MenuOnTopClick"},
    {"SetasDefault1", "Set as Default", "SetasDefault1Click"},
    {"menuMainMenu", "&Main Menu", "btnMainClick"},
    {"menuEQMenu", "&EQ Menu", "btnEQClick"},
    {"menuID3Menu", "&ID3 Menu", "btnID3Click"},
    {"menuPrefsMenu", "&Prefs. Menu", "btnPrefsClick"},
    {"menuPosTopLeft", "Top &Left", "MenuTop_LeftClick"},
    {"menuPosTopRight", "&Top Right", "MenuTop_RightClick"},
    {"menuPosBotLeft", "&Bottom Left", "MenuBot_LeftClick"},
    {"menuPosBotRight", "Bottom &Right", "MenuBot_RightClick"},
    {"menu_Small", "&Small Mode", "menu_SmallClick"},
    {"menuPlaylist", "Playlis&t", "btnPlaylistClick"},
    {"menuPlay", "&Play", "btnPlayClick"},
    {"menuPause", "Pa&use", "btnPauseClick"},
    {"menuStop", "&Stop", "btnStopClick"},
    {"menuNext", "&Next Track", "btnNextClick"},
    {"menuPrev", "P&revious Track", "btnPrevClick"},
    {"menuRandom", "&Shuffle", "MMBShuffleClick"},
    {"menuRepeat", "&Repeat", "MMBRepeatClick"},
    {"DadaSearch1", "&MP3 Search", "DadaSearch1Click"},
    {"menuAbout", "&About", "menuAboutClick"},
    {"Minimize1", "M&inimize", "Minimize1Click"},
    {"Exit1", "E&xit", "Exit1Click"},
    // PMCorner
    {"TopLeft1", "Top Left", "MenuTop_LeftClick"},
    {"TopRight1", "Top Right", "MenuTop_RightClick"},
    {"BottomLeft1", "Bottom Left", "MenuBot_LeftClick"},
    {"BottomRight1", "Bottom Right", "MenuBot_RightClick"},
    // pmTray
    {"File1", "&File", "OpenFile1Click"},
    {"URL1", "&URL", "MenuOpenClick"},
    {"Play1", "&Play", "btnPlayClick"},
    {"Pause1", "Pa&use", "btnPauseClick"},
    {"Stop1", "&Stop", "btnStopClick"},
    {"NextTrack1", "&Next Track", "btnNextClick"},
    {"PreviousTrack1", "P&revious Track", "btnPrevClick"},
    {"About1", "&About", "menuAboutClick"},
    {"Restore1", "&Minimize", "TrayIconTrayDefault"},
    {"Exit2", "E&xit", "Exit1Click"},
};

// Flattens one level of a menu into text that can be compared whole, order included. A separator
// becomes "-" and an invisible entry gains " (hidden)", so an invisible separator reads "-
// (hidden)". A sub-menu appears as its caption alone; its entries need a call of their own.
QStringList captions(QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions()) out << (a->isSeparator() ? "-" : a->text()) + (a->isVisible() ? "" : " (hidden)");
  return out;
}

// The menus are made when first asked for; the marks and the Restore
// caption set before that are in them when they are, and each menu is
// made once.
TEST(MainMenu, WhatWasSetBeforeAMenuWasMadeIsInIt) {
  qtApp();
  QWidget owner;
  // No handlers are passed, because this test triggers nothing and looks at marks and captions
  // alone.
  MainMenu menu(&owner, {});
  EXPECT_TRUE(owner.findChildren<QMenu*>().isEmpty());
  menu.setOnTop(true);
  menu.setShuffle(true);
  menu.setRepeat(false);
  menu.setPlaylistShown(true);
  menu.setRestoreCaption("&Restore");
  QMenu* tray = menu.pmTray();
  EXPECT_EQ(menu.entry("Restore1")->text(), "&Restore");
  EXPECT_TRUE(menu.entry("menuOnTop")->isChecked());
  EXPECT_TRUE(menu.entry("menuRandom")->isChecked());
  EXPECT_FALSE(menu.entry("menuRepeat")->isChecked());
  EXPECT_TRUE(menu.entry("menuPlaylist")->isChecked());
  EXPECT_EQ(menu.pmTray(), tray);
  // The search stops at direct children, so a sub-menu that belongs to another menu is not
  // counted. The three are PopupMenu1, PMCorner and pmTray; the second pmTray() call above must
  // not have added a fourth.
  const QList<QMenu*> made = owner.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
  EXPECT_EQ(made.size(), 3);
  // Once made, a change reaches the entry at once.
  menu.setOnTop(false);
  menu.setRestoreCaption("M&inimize");
  EXPECT_FALSE(menu.entry("menuOnTop")->isChecked());
  EXPECT_EQ(menu.entry("Restore1")->text(), "M&inimize");
}

TEST(MainMenu, EveryEntryRunsItsHandlerAndNothingElse) {
  qtApp();
  QWidget owner;
  QStringList ran;
  MainMenu::Handlers handlers;
  // Rows that share a handler assign the same key again with an equivalent function, which does no
  // harm. The name is copied into each function, while ran is held by reference and so has to
  // outlive the menu; it is declared first for that.
  for (const Row& r : kPopupMenu1) handlers[r.handler] = [&ran, h = QString(r.handler)] { ran << h; };
  MainMenu menu(&owner, handlers);
  for (const Row& r : kPopupMenu1) {
    SCOPED_TRACE(r.name);
    QAction* a = menu.entry(r.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), r.caption);
    // Emptied before every trigger, so the comparison below fails for a wrong handler, for a
    // second one and for the right one run twice.
    ran.clear();
    a->trigger();
    EXPECT_EQ(ran, QStringList{r.handler});
  }
  // The order and the sub-menus; the Playmode sub-menu is never shown.
  EXPECT_EQ(captions(menu.PopupMenu1()), QStringList({"&Open", "&Preferences", "&View Mode", "P&layback", "&MP3 Search",
                                                      "&About", "-", "M&inimize", "E&xit"}));
  EXPECT_EQ(captions(menu.entry("Playback1")->menu()),
            QStringList({"&Play", "Pa&use", "&Stop", "&Next Track", "P&revious Track", "- (hidden)",
                         "Pla&ymode (hidden)"}));
  EXPECT_EQ(captions(menu.entry("ViewMode2")->menu()),
            QStringList({"&Main Menu", "&EQ Menu", "&ID3 Menu", "&Prefs. Menu", "-", "Top &Left", "&Top Right",
                         "&Bottom Left", "Bottom &Right", "-", "&Small Mode", "-", "Playlis&t"}));
  EXPECT_EQ(captions(menu.pmTray()), QStringList({"&Open", "-", "&Play", "Pa&use", "&Stop", "&Next Track",
                                                  "P&revious Track", "&About", "-", "&Minimize", "E&xit"}));
  // A check mark is the state's: a click alone does not flip it.
  QAction* onTop = menu.entry("menuOnTop");
  // Triggering a checkable QAction flips its mark, and the handler here just records its name. The
  // mark must therefore be put back by the menu itself. Both directions are tried, since a mark
  // stuck at off would pass the first check.
  onTop->trigger();
  EXPECT_FALSE(onTop->isChecked());
  menu.setOnTop(true);
  onTop->trigger();
  EXPECT_TRUE(onTop->isChecked());
}

// A main window running in a temporary home. The order of the members matters: home is built from
// dir, and w comes last so that it is destroyed first, while its folder still exists.
struct Player {
  QTemporaryDir dir;
  QString home = dir.path() + "/";
  // Not owned: the chooser is handed to the window in the constructor, so this pointer is for use
  // while w lives.
  ScriptedChooser* chooser = nullptr;
  std::unique_ptr<TFormMain> w;
  // CheckDefault=1 keeps the default-player question from opening at start-up, where it would add
  // a title to chooser->modals. A test that passes its own settings has to repeat the key.
  explicit Player(const QByteArray& ini = "[Properties]\nCheckDefault=1\n") {
    qtApp();
    // Written before the window is constructed, so that the window starts from these settings.
    testmedia::writeFile(home + "Korvo.ini", ini);
    auto owned = std::make_unique<ScriptedChooser>();
    chooser = owned.get();
    w = std::make_unique<TFormMain>(home, QString(), std::move(owned));
    w->show();
  }
  // Opens the file anew at each call, so a test sees what has reached the disk and not what the
  // window still holds. A missing key gives an empty string.
  QString setting(const char* key) { return IniFile(home + "Korvo.ini").readString("Properties", key, ""); }
};

TEST(MainMenu, OpensFromBtnFileWithItsTopCentreBelowTheButton) {
  Player p;
  p.w->move(100, 200);
  p.w->controls().btnFile->move(132, 1);
  p.w->btnFileClick();
  QMenu* m = p.w->menu().PopupMenu1();
  ASSERT_TRUE(testmedia::waitProcessingEvents([&] { return m->isVisible(); }, 3000));
  // The window stands at (100, 200) and the button at (132, 1) in it, so the button's corner is at
  // (232, 201). The remaining 53 across and 13 down lead from there to the middle of the menu's
  // top edge.
  EXPECT_EQ(QPoint(m->x() + m->width() / 2, m->y()), QPoint(285, 214));
  m->hide();
}

TEST(MainMenu, ExitAndTheCloseButtonEndTheSameWayWithTheSettingsWritten) {
  for (const char* how : {"Exit1", "Exit2", "btnClose"}) {
    SCOPED_TRACE(how);
    // Each way of ending closes the window, so each gets a new player and home. Rep starts at 0,
    // so the "1" read at the end cannot be left over from the starting file.
    Player p("[Properties]\nCheckDefault=1\nRep=0\n");
    // Toggled through the controller and not through the menu, which shows that the entry follows
    // the state wherever the change comes from.
    p.w->controller().toggleRepeat();
    EXPECT_TRUE(p.w->menu().entry("menuRepeat")->isChecked()) << "the hidden entry follows the toggle";
    if (QString(how) == "btnClose")
      emit p.w->controls().btnClose->OnClick(p.w->controls().btnClose);
    else
      p.w->menu().entry(how)->trigger();
    EXPECT_FALSE(p.w->isVisible());
    EXPECT_EQ(p.setting("Rep"), "1");
  }
}

TEST(MainShell, OnTopReadAsFalseStaysOffAndTheClickTurnsItOn) {
  Player p("[Properties]\nCheckDefault=1\nOnTop=0\n");
  MainShell& shell = p.w->shell();
  EXPECT_FALSE(shell.OnTop);
  EXPECT_FALSE(p.w->menu().entry("menuOnTop")->isChecked());
  EXPECT_FALSE(p.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // QWidget::setWindowFlag hides a window that is showing, and showing it again may move it. The
  // place is noted here so that the checks after the click can tell whether either effect
  // remained.
  const QPoint at = p.w->pos();
  p.w->menu().entry("menuOnTop")->trigger();
  EXPECT_TRUE(shell.OnTop);
  EXPECT_TRUE(p.w->menu().entry("menuOnTop")->isChecked());
  EXPECT_TRUE(p.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(p.w->isVisible()) << "not hidden and made anew";
  EXPECT_EQ(p.w->pos(), at);
  p.w->close();
  EXPECT_EQ(p.setting("OnTop"), "1");
}

TEST(MainShell, AboutAndArtistOpenModallyAndTheMenusTakeTheSkinsColours) {
  Player p;
  TFormAbout& about = p.w->shell().FormAbout();
  // Moved off the first tab beforehand; otherwise index 0 after the opening could simply be where
  // the sheet started.
  about.TabbedSheet->setCurrentIndex(2);
  p.w->menu().entry("About1")->trigger();
  EXPECT_EQ(p.chooser->modals, QStringList{"Korvo Multimedia Player"});
  EXPECT_EQ(about.TabbedSheet->currentIndex(), 0) << "Documentation first";
  emit p.w->controls().btnAboutTheArtist->OnClick(p.w->controls().btnAboutTheArtist);
  // The list still begins with the About window's title from above, so the newest one is compared.
  EXPECT_EQ(p.chooser->modals.last(), "About the Artist");
  // The skin's picture, read as the window opened, gives it its size.
  const QImage artist(p.w->skin().skinDirFor("Default") + "about_the_artist.bmp");
  // A picture that failed to load has an empty size, and the comparison below would then say
  // nothing useful about the window.
  ASSERT_FALSE(artist.isNull());
  EXPECT_EQ(p.w->artistWindow().size(), artist.size());

  // The menus and dialogs take the playlist's colours from the skin.
  const QPalette list = p.w->playlistWindow().controls().Playlist->palette();
  // The roles differ on purpose: a list paints its background with Base, a menu or dialog with
  // Window. It is the colour that has to agree.
  EXPECT_EQ(p.w->menu().PopupMenu1()->palette().color(QPalette::Window), list.color(QPalette::Base));
  about.ensurePolished();  // as its first showing does
  EXPECT_EQ(about.palette().color(QPalette::Window), list.color(QPalette::Base));
  p.w->close();
}

TEST(MainShell, WithoutANotificationAreaMinimiseLeavesTheWindowToTheWindowManager) {
  // Playlist=1 opens the playlist window at start-up, so that its hiding and its return can both
  // be observed.
  Player p("[Properties]\nCheckDefault=1\nPlaylist=1\n");
  ASSERT_FALSE(TDdhAppExt::available()) << "the offscreen platform has no notification area";
  ASSERT_TRUE(p.w->playlistWindow().isVisible());
  p.w->menu().entry("Minimize1")->trigger();
  EXPECT_TRUE(p.w->isVisible()) << "not hidden where no icon could bring it back";
  EXPECT_TRUE(p.w->isMinimized());
  EXPECT_FALSE(p.w->playlistWindow().isVisible());
  // Called on the window directly, with no menu entry or tray icon involved, so the playlist has
  // to come back from the main window's own change of state.
  p.w->showNormal();  // the window manager restores it
  EXPECT_TRUE(p.w->playlistWindow().isVisible());
  p.w->close();
  // The file began with "1" too. What this rules out is that hiding the playlist along with the
  // minimised window was stored as if the user had closed it.
  EXPECT_EQ(p.setting("Playlist"), "1");
}

}  // namespace
