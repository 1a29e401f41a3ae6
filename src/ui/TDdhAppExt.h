#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

class QWidget;

// The player's icon in the desktop's notification area, for its whole run.
// A right press opens TrayPopup at the pointer, a left double-click brings
// the main window forward and fires OnTrayDefault; single left clicks do
// nothing. At most one per application. UI thread only.
class TDdhAppExt : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxHint = 63;
  static constexpr const char* kDuplicated = "Duplicated DdhAppExt component";

  // Throws std::logic_error(kDuplicated) when one exists already. Owned by
  // its maker, not by the window.
  explicit TDdhAppExt(QWidget* mainForm);
  ~TDdhAppExt() override;

  // Whether the desktop has a notification area to show the icon in.
  static bool available();

  bool TrayIconActive() const { return icon_.isVisible(); }
  void setTrayIconActive(bool on);
  // The icon shown; the main window's icon while this is empty.
  QIcon TrayIcon() const { return trayIcon_; }
  void setTrayIcon(const QIcon& icon);
  QString TrayHint() const { return hint_; }
  // Kept to its first 63 characters.
  void setTrayHint(const QString& hint);
  QMenu* TrayPopup() const { return popup_; }
  void setTrayPopup(QMenu* menu) { popup_ = menu; }

  // What a press or a click on the icon does (the platform's activation).
  void activated(QSystemTrayIcon::ActivationReason reason);

 signals:
  void OnTrayDefault();

 private:
  void bringMainFormForward();
  QIcon shownIcon() const;

  QPointer<QWidget> mainForm_;
  QSystemTrayIcon icon_;
  QIcon trayIcon_;
  QString hint_;
  QPointer<QMenu> popup_;
};
