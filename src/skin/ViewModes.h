#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The nine view modes: each has a section of control positions in
// skin.ini, a display picture (the window's face and shape) and a down
// picture (the pressed looks), and a place on the screen.
struct ViewModeRow {
  const char* mode;
  const char* section;
  const char* display;
  const char* down;
  enum Place { Normal, TopLeft, TopRight, BotLeft, BotRight } place;
};

namespace ViewModes {

const ViewModeRow* find(const QString& mode);  // exact, with case; nullptr if none
bool isPanel(const QString& mode);              // Main_Menu, EQ, ID3, Prefs
bool isCorner(const QString& mode);
// The window's top-left corner in this mode: NormalPosition for the panels
// and the small mode; a corner of the work area for the corner modes, the
// right-hand ones at R − W + 1.
QPoint position(const ViewModeRow& row, QPoint normalPosition, const QRect& workArea, QSize window);

}  // namespace ViewModes
