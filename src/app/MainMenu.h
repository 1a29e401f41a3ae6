#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// The player's three pop-up menus: the main one (PopupMenu1), the corner
// menu (PMCorner) and the tray menu (pmTray). No entry does anything of
// its own: each runs the handler of the same name the buttons run, looked
// up by that name in the handlers it is given. Each menu is made the first
// time it is asked for: most runs never open the main or the corner menu,
// and their sixty entries cost every start a tenth of a MiB. The check
// marks and the Restore caption are kept here meanwhile. UI thread only.
class MainMenu : public QObject {
  Q_OBJECT
 public:
  using Handlers = QHash<QString, std::function<void()>>;

  MainMenu(QWidget* owner, Handlers handlers);

  // Opens PopupMenu1 with the top centre of the menu at globalPos.
  void popup(QPoint globalPos);
  void popupCorner(QPoint globalPos);

  QMenu* PopupMenu1();
  QMenu* PMCorner();
  QMenu* pmTray();
  // An entry of any of the three menus by its name ("menuOnTop", "Exit2").
  QAction* entry(const QString& name);
  // Where popup() puts the menu's top left for a top centre at globalPos.
  QPoint topLeftFor(QPoint globalPos);

  // Check marks kept in step with the state they show.
  void setOnTop(bool on);
  void setPlaylistShown(bool shown);
  void setShuffle(bool on);
  void setRepeat(bool on);
  // "&Minimize", "&Restore" or "M&inimize" (Restore1).
  void setRestoreCaption(const QString& caption);

 signals:
  // PopupMenu1 is about to open: the time to bring its marks up to date.
  void mainMenuAboutToShow();

 private:
  struct Entry {
    const char* name;
    const char* caption;
    const char* handler;  // null: a sub-menu or a separator
    int depth;            // 0: in the menu itself; 1: in the last sub-menu; 2: in its sub-menu
    bool checkable = false;
    bool hidden = false;
  };
  QMenu* build(const char* name, std::initializer_list<Entry> entries);
  QAction* add(QMenu* into, const Entry& e);
  // The entry in the menus made so far, or null.
  QAction* made(const QString& name) const;
  void mark(const char* name, bool on);

  QWidget* owner_;
  Handlers handlers_;
  QMenu* popup_ = nullptr;
  QMenu* corner_ = nullptr;
  QMenu* tray_ = nullptr;
  QHash<QString, bool> marks_;
  QString restoreCaption_;
};
