#pragma once

#include <QRect>

class QWidget;

// Where the player's windows may go: the desktop's work area (the screen
// less panels and docks). UI thread only.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual QRect workArea() const = 0;
};

// The work area of the screen a window stands on (the primary screen
// before it has one); 1024×768 at the origin when there is no screen at all.
class ScreenDesktop : public Desktop {
 public:
  explicit ScreenDesktop(const QWidget* window = nullptr) : window_(window) {}
  QRect workArea() const override;

 private:
  const QWidget* window_;
};
