#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps its owner window above all others while KTop is true. The window
// is neither moved, resized nor activated: on X11 the window manager is
// asked for its "above" state, and the window's own flags are kept in step
// so a later showing asks for the same. Made true, made false when
// destroyed. UI thread only.
class TKTop : public QObject {
  Q_OBJECT
 public:
  explicit TKTop(QWidget* owner);
  ~TKTop() override;

  bool KTop() const { return on_; }
  void setKTop(bool on);

 private:
  QPointer<QWidget> owner_;
  bool on_ = false;
};
