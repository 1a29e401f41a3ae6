#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <span>

// The nine view modes. Stored (Korvo.ini "PlayerMode") by their names:
// "Main_Menu", "EQ", "ID3", "Prefs", "Small", "Top_Left", "Top_Right",
// "Bot_Left", "Bot_Right".
enum class ViewMode { MainMenu, EQ, ID3, Prefs, Small, TopLeft, TopRight, BotLeft, BotRight };

// How a panel switch fades; stored as "Dissolve" or "Blend".
enum class FadeMode { Dissolve, Blend };

// Each mode has a section of control positions in skin.ini, a display
// picture (the window's face and shape) and a down picture (the pressed
// looks), and a place on the screen.
struct ViewModeRow {
  ViewMode mode;
  const char* name;
  const char* section;
  const char* display;
  const char* down;
  enum Place { Normal, TopLeft, TopRight, BotLeft, BotRight } place;
};

namespace ViewModes {

const ViewModeRow& row(ViewMode mode);
std::span<const ViewModeRow> all();
std::optional<ViewMode> fromName(const QString& name);  // exact, with case
QString nameOf(ViewMode mode);
bool isPanel(ViewMode mode);   // Main_Menu, EQ, ID3, Prefs
bool isCorner(ViewMode mode);
std::optional<FadeMode> fadeFromName(const QString& name);
QString nameOf(FadeMode mode);
// The window's top-left corner in this mode: NormalPosition for the panels
// and the small mode; a corner of the work area for the corner modes, the
// right-hand ones at R − W + 1.
QPoint position(const ViewModeRow& row, QPoint normalPosition, const QRect& workArea, QSize window);

}  // namespace ViewModes
