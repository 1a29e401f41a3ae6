#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Where the player's windows may go: the desktop's work area (the screen
// less panels and docks). UI thread only.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual QRect workArea() const = 0;
  // Every screen's work area; a desktop of one screen has its own.
  virtual QList<QRect> screenAreas() const { return {workArea()}; }
};

// The work area of the screen a window stands on (the primary screen
// before it has one); 1024×768 at the origin when there is no screen at all.
class ScreenDesktop : public Desktop {
 public:
  explicit ScreenDesktop(const QWidget* window = nullptr) : window_(window) {}
  QRect workArea() const override;
  QList<QRect> screenAreas() const override;

 private:
  const QWidget* window_;
};
