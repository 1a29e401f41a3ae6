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
// up by that name in the handlers it is given. UI thread only.
class MainMenu : public QObject {
  Q_OBJECT
 public:
  using Handlers = QHash<QString, std::function<void()>>;

  MainMenu(QWidget* owner, Handlers handlers);

  // Opens PopupMenu1 with the top centre of the menu at globalPos.
  void popup(QPoint globalPos);
  void popupCorner(QPoint globalPos);

  QMenu* PopupMenu1() const { return popup_; }
  QMenu* PMCorner() const { return corner_; }
  QMenu* pmTray() const { return tray_; }
  // An entry of any of the three menus by its name ("menuOnTop", "Exit2").
  QAction* entry(const QString& name) const;
  // Where popup() puts the menu's top left for a top centre at globalPos.
  QPoint topLeftFor(QPoint globalPos) const;

  // Check marks kept in step with the state they show.
  void setOnTop(bool on);
  void setPlaylistShown(bool shown);
  void setShuffle(bool on);
  void setRepeat(bool on);
  // "&Minimize", "&Restore" or "M&inimize" (Restore1).
  void setRestoreCaption(const QString& caption);

 private:
  struct Entry {
    const char* name;
    const char* caption;
    const char* handler;  // null: a sub-menu or a separator
    int depth;            // 0: in the menu itself; 1: in the last sub-menu; 2: in its sub-menu
    bool checkable = false;
    bool hidden = false;
  };
  void build(QMenu* menu, std::initializer_list<Entry> entries);
  QAction* add(QMenu* into, const Entry& e);

  Handlers handlers_;
  QMenu* popup_;
  QMenu* corner_;
  QMenu* tray_;
};
