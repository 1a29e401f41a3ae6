/*
 * Shows one tray icon for the application and turns its activations into a popup menu or the
 * OnTrayDefault signal. A pointer private to these functions marks the living object: the
 * constructor claims it and the destructor frees it, so another can be made afterwards.
 */
#include "ui/TDdhAppExt.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>
#include <stdexcept>

namespace {
TDdhAppExt* existing = nullptr;
}

TDdhAppExt::TDdhAppExt(QWidget* mainForm) : mainForm_(mainForm) {
  // A constructor that throws runs no destructor, so the first object's mark stays.
  if (existing) throw std::logic_error(kDuplicated);
  existing = this;
  setTrayHint(QStringLiteral("Korvo MP3 Player"));
  icon_.setIcon(shownIcon());
  connect(&icon_, &QSystemTrayIcon::activated, this, &TDdhAppExt::activated);
}

TDdhAppExt::~TDdhAppExt() {
  icon_.hide();
  if (existing == this) existing = nullptr;
}

bool TDdhAppExt::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TDdhAppExt::setTrayIconActive(bool on) {
  if (on == icon_.isVisible()) return;
  icon_.setVisible(on);
}

// Takes the icon that was set, else the main window's, else the theme's. The choice is made at the
// call: setTrayIcon with an empty icon goes back to the window's.
QIcon TDdhAppExt::shownIcon() const {
  if (!trayIcon_.isNull()) return trayIcon_;
  if (mainForm_ && !mainForm_->windowIcon().isNull()) return mainForm_->windowIcon();
  return QIcon::fromTheme(QStringLiteral("korvo"));
}

void TDdhAppExt::setTrayIcon(const QIcon& icon) {
  trayIcon_ = icon;
  icon_.setIcon(shownIcon());
}

void TDdhAppExt::setTrayHint(const QString& hint) {
  hint_ = hint.left(kMaxHint);
  icon_.setToolTip(hint_);
}

void TDdhAppExt::bringMainFormForward() {
  if (!mainForm_ || !mainForm_->isVisible()) return;
  mainForm_->raise();
  mainForm_->activateWindow();
}

void TDdhAppExt::activated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Context:
      // The pointer turns null when the menu is destroyed, and a right press then does nothing.
      if (popup_) {
        bringMainFormForward();
        popup_->popup(QCursor::pos());
      }
      break;
    case QSystemTrayIcon::DoubleClick:
      bringMainFormForward();
      emit OnTrayDefault();
      break;
    default:  // a single click, a middle click: nothing
      break;
  }
}
