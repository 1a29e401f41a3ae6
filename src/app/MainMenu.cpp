/*
 * Builds the player's three popup menus from tables of entries, each on its first request, and
 * keeps them for later calls. A table names its handlers as text, and build and add tie them to
 * the functions passed to the constructor. Check marks and the restore caption are stored apart
 * from the menus: a setter records the state and updates an entry that exists, while build applies
 * the recorded state to a menu made later. A click therefore only runs its handler, and the
 * visible mark changes when a setter is called.
 */
#include "app/MainMenu.h"

#include <QMenu>
#include <QWidget>
#include <cstdio>

// owner is the parent of this object and of the menus, so Qt deletes them all with it.
MainMenu::MainMenu(QWidget* owner, Handlers handlers)
    : QObject(owner), owner_(owner), handlers_(std::move(handlers)) {}

// A row gives name, caption, handler, depth, then the checkable and hidden flags. A row without a
// handler opens a submenu, and the deeper rows after it go there: OpenFile1 at depth 1 lands in
// Open1, until MenuOptions at depth 0 opens the next one. Moving a row can thus change its parent.
QMenu* MainMenu::PopupMenu1() {
  if (popup_) return popup_;
  popup_ = build("PopupMenu1", {
                    {"Open1", "&Open", nullptr, 0},
                    {"OpenFile1", "&File", "OpenFile1Click", 1},
                    {"MenuOpen", "&URL", "MenuOpenClick", 1},
                    {"MenuOptions", "&Preferences", nullptr, 0},
                    {"menu_Skins", "&Skins", "menu_SkinsClick", 1},
                    {"menuOnTop", "&Always On Top", "MenuOnTopClick", 1, true},
                    {"SetasDefault1", "Set as Default", "SetasDefault1Click", 1},
                    {"ViewMode2", "&View Mode", nullptr, 0},
                    {"menuMainMenu", "&Main Menu", "btnMainClick", 1},
                    {"menuEQMenu", "&EQ Menu", "btnEQClick", 1},
                    {"menuID3Menu", "&ID3 Menu", "btnID3Click", 1},
                    {"menuPrefsMenu", "&Prefs. Menu", "btnPrefsClick", 1},
                    {"N4", "-", nullptr, 1},
                    {"menuPosTopLeft", "Top &Left", "MenuTop_LeftClick", 1},
                    {"menuPosTopRight", "&Top Right", "MenuTop_RightClick", 1},
                    {"menuPosBotLeft", "&Bottom Left", "MenuBot_LeftClick", 1},
                    {"menuPosBotRight", "Bottom &Right", "MenuBot_RightClick", 1},
                    {"N5", "-", nullptr, 1},
                    {"menu_Small", "&Small Mode", "menu_SmallClick", 1},
                    {"N6", "-", nullptr, 1},
                    {"menuPlaylist", "Playlis&t", "btnPlaylistClick", 1, true},
                    {"Playback1", "P&layback", nullptr, 0},
                    {"menuPlay", "&Play", "btnPlayClick", 1},
                    {"menuPause", "Pa&use", "btnPauseClick", 1},
                    {"menuStop", "&Stop", "btnStopClick", 1},
                    {"menuNext", "&Next Track", "btnNextClick", 1},
                    {"menuPrev", "P&revious Track", "btnPrevClick", 1},
                    // Never shown; their check marks still follow the
                    // shuffle and repeat toggles.
                    {"N2", "-", nullptr, 1, false, true},
                    {"Playmode1", "Pla&ymode", nullptr, 1, false, true},
                    {"menuRandom", "&Shuffle", "MMBShuffleClick", 2, true},
                    {"menuRepeat", "&Repeat", "MMBRepeatClick", 2, true},
                    {"DadaSearch1", "&MP3 Search", "DadaSearch1Click", 0},
                    {"menuAbout", "&About", "menuAboutClick", 0},
                    {"N1", "-", nullptr, 0},
                    {"Minimize1", "M&inimize", "Minimize1Click", 0},
                    {"Exit1", "E&xit", "Exit1Click", 0},
                });
  // Reached only when the menu has just been built, so the signal is connected once.
  connect(popup_, &QMenu::aboutToShow, this, &MainMenu::mainMenuAboutToShow);
  return popup_;
}

QMenu* MainMenu::PMCorner() {
  if (corner_) return corner_;
  corner_ = build("PMCorner", {
                     {"TopLeft1", "Top Left", "MenuTop_LeftClick", 0},
                     {"TopRight1", "Top Right", "MenuTop_RightClick", 0},
                     {"BottomLeft1", "Bottom Left", "MenuBot_LeftClick", 0},
                     {"BottomRight1", "Bottom Right", "MenuBot_RightClick", 0},
                 });
  return corner_;
}

QMenu* MainMenu::pmTray() {
  if (tray_) return tray_;
  tray_ = build("pmTray", {
                   {"Open2", "&Open", nullptr, 0},
                   {"File1", "&File", "OpenFile1Click", 1},
                   {"URL1", "&URL", "MenuOpenClick", 1},
                   {"N3", "-", nullptr, 0},
                   {"Play1", "&Play", "btnPlayClick", 0},
                   {"Pause1", "Pa&use", "btnPauseClick", 0},
                   {"Stop1", "&Stop", "btnStopClick", 0},
                   {"NextTrack1", "&Next Track", "btnNextClick", 0},
                   {"PreviousTrack1", "P&revious Track", "btnPrevClick", 0},
                   {"About1", "&About", "menuAboutClick", 0},
                   {"N7", "-", nullptr, 0},
                   {"Restore1", "&Minimize", "TrayIconTrayDefault", 0},
                   {"Exit2", "E&xit", "Exit1Click", 0},
               });
  return tray_;
}

QMenu* MainMenu::build(const char* name, std::initializer_list<Entry> entries) {
  auto* menu = new QMenu(owner_);
  menu->setObjectName(name);
  // levels[d] is the menu that takes rows of depth d. A submenu row must come before its children,
  // or their slot is null or still holds an earlier submenu; a row at depth 2 cannot open one, as
  // there is no fourth slot.
  QMenu* levels[3] = {menu, nullptr, nullptr};
  for (const Entry& e : entries) {
    QMenu* into = levels[e.depth];
    // Separators have no handler either, so the caption has to tell them from submenus.
    if (!e.handler && qstrcmp(e.caption, "-") != 0) {
      QMenu* sub = into->addMenu(QString::fromUtf8(e.caption));
      sub->setObjectName(QString::fromUtf8(e.name) + "Menu");
      // The table's name goes to the action that stands for the submenu, which is what lookups by
      // name return; the menu itself gets the "Menu" suffix.
      sub->menuAction()->setObjectName(e.name);
      sub->menuAction()->setVisible(!e.hidden);
      levels[e.depth + 1] = sub;
      continue;
    }
    QAction* a = add(into, e);
    // A name never marked reads as false. setChecked does not emit triggered, so restoring a mark
    // does not run the handler.
    if (e.checkable) a->setChecked(marks_.value(QString::fromUtf8(e.name)));
    if (!restoreCaption_.isEmpty() && qstrcmp(e.name, "Restore1") == 0) a->setText(restoreCaption_);
  }
  // The skin's colours, as a menu's first showing would give them.
  menu->ensurePolished();
  return menu;
}

QAction* MainMenu::add(QMenu* into, const Entry& e) {
  QAction* a = qstrcmp(e.caption, "-") == 0 ? into->addSeparator() : into->addAction(QString::fromUtf8(e.caption));
  a->setObjectName(e.name);
  a->setCheckable(e.checkable);
  a->setVisible(!e.hidden);
  if (!e.handler) return a;
  const QString handler = QString::fromUtf8(e.handler);
  const auto found = handlers_.constFind(handler);
  // An entry whose handler is not in the map still appears, but a click on it does nothing; the
  // message on stderr is the only sign.
  if (found == handlers_.constEnd()) {
    std::fprintf(stderr, "korvo: the menu entry %s has no handler %s\n", e.name, e.handler);
    return a;
  }
  const std::function<void()> run = *found;
  // The check mark is the state's, set by whoever changes the state: the
  // flip Qt gives a checkable entry on a click is taken back first.
  connect(a, &QAction::triggered, this, [run, a, checkable = e.checkable] {
    // For an unchecked entry Qt has already set the mark to true, so this puts it back to false
    // before run; if the handler turns the state on, mark then sets it to true.
    if (checkable) a->setChecked(!a->isChecked());
    run();
  });
  return a;
}

// Builds all three menus first, so a name from any table can be found; made looks only at those
// that exist.
QAction* MainMenu::entry(const QString& name) {
  PopupMenu1();
  PMCorner();
  pmTray();
  return made(name);
}

// The menus are searched in the order popup, corner, tray and the first match wins. Null means
// that no menu built so far has the name.
QAction* MainMenu::made(const QString& name) const {
  for (QMenu* m : {popup_, corner_, tray_}) {
    if (!m) continue;
    if (QAction* a = m->findChild<QAction*>(name)) return a;
    for (QMenu* sub : m->findChildren<QMenu*>())
      if (sub->menuAction()->objectName() == name) return sub->menuAction();
  }
  return nullptr;
}

// Centres the menu under the point: for x = 500 and a width of 200 the left edge is at 400. Asking
// for the width builds the menu if needed.
QPoint MainMenu::topLeftFor(QPoint globalPos) {
  return QPoint(globalPos.x() - PopupMenu1()->sizeHint().width() / 2, globalPos.y());
}

void MainMenu::popup(QPoint globalPos) { PopupMenu1()->popup(topLeftFor(globalPos)); }
void MainMenu::popupCorner(QPoint globalPos) { PMCorner()->popup(globalPos); }

// The mark is stored before the lookup, so it is kept even when the menu does not exist yet. Using
// made instead of entry keeps a state change from building the menus.
void MainMenu::mark(const char* name, bool on) {
  const QString key = QString::fromUtf8(name);
  marks_[key] = on;
  if (QAction* a = made(key)) a->setChecked(on);
}

// These names are the keys into marks_ and must match the table rows exactly, or build will not
// find the stored mark.
void MainMenu::setOnTop(bool on) { mark("menuOnTop", on); }
void MainMenu::setPlaylistShown(bool shown) { mark("menuPlaylist", shown); }
void MainMenu::setShuffle(bool on) { mark("menuRandom", on); }
void MainMenu::setRepeat(bool on) { mark("menuRepeat", on); }
// Works like mark: a caption set early replaces the table's "&Minimize" when the tray menu is
// built.
void MainMenu::setRestoreCaption(const QString& caption) {
  restoreCaption_ = caption;
  if (QAction* a = made("Restore1")) a->setText(caption);
}
