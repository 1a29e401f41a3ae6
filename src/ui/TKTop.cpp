#include "ui/TKTop.h"

#include <QWidget>
#include <QWindow>

TKTop::TKTop(QWidget* owner) : QObject(owner), owner_(owner) { setKTop(true); }

TKTop::~TKTop() {
  // An owner that is our parent is being destroyed itself: nothing to tell.
  if (owner_ && owner_ != parent()) setKTop(false);
}

void TKTop::setKTop(bool on) {
  on_ = on;
  if (!owner_ || !owner_->isWindow()) return;
  Qt::WindowFlags flags = owner_->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  // QWidget::setWindowFlags would hide the window and make it anew (a new
  // place, a new activation); the widget only records the flags and the
  // window system is told through the window it already has.
  owner_->overrideWindowFlags(flags);
  if (QWindow* w = owner_->windowHandle()) w->setFlags(flags);
}
