/*
 * Holds the fixed table of view modes and answers questions about them: which row a name has, what
 * kind of mode it is and where its window goes. Callers look up a row with find() and pass it to
 * position().
 */
#include "skin/ViewModes.h"

namespace {
const ViewModeRow kRows[] = {
    {"Main_Menu", "Main_Menu", "MainMenu.bmp", "MainMenuPressed.bmp", ViewModeRow::Normal},
    {"EQ", "EQ", "EQ.bmp", "EQPressed.bmp", ViewModeRow::Normal},
    {"ID3", "ID3", "ID3.bmp", "ID3Pressed.bmp", ViewModeRow::Normal},
    {"Prefs", "Prefs", "Prefs.bmp", "PrefsPressed.bmp", ViewModeRow::Normal},
    {"Small", "Small_Mode", "Small.bmp", "SmallPressed.bmp", ViewModeRow::Normal},
    {"Top_Left", "Corner_Mode_Top_Left_Buttons", "topleft.bmp", "TopLeftPressed.bmp", ViewModeRow::TopLeft},
    {"Top_Right", "Corner_Mode_Top_Right_Buttons", "TopRight.bmp", "TopRightPressed.bmp", ViewModeRow::TopRight},
    {"Bot_Left", "Corner_Mode_Bottom_Left_Buttons", "BotLeft.bmp", "BotLeftPressed.bmp", ViewModeRow::BotLeft},
    {"Bot_Right", "Corner_Mode_Bottom_Right_Buttons", "BotRight.bmp", "BotRightPressed.bmp", ViewModeRow::BotRight},
};
}  // namespace

namespace ViewModes {

const ViewModeRow* find(const QString& mode) {
  // The match is case-sensitive, so "eq" finds nothing. The returned pointer leads into the static
  // table and stays valid, but must be checked for null.
  for (const ViewModeRow& r : kRows)
    if (mode == QLatin1String(r.mode)) return &r;
  return nullptr;
}

// A mode placed normally isn't necessarily a panel: "Small" is not one.
bool isPanel(const QString& m) {
  return m == QLatin1String("Main_Menu") || m == QLatin1String("EQ") || m == QLatin1String("ID3") ||
         m == QLatin1String("Prefs");
}

bool isCorner(const QString& m) {
  const ViewModeRow* r = find(m);
  // An unknown mode counts as no corner.
  return r && r->place != ViewModeRow::Normal;
}

QPoint position(const ViewModeRow& row, QPoint normal, const QRect& wa, QSize w) {
  // QRect's right() and bottom() are one less than the edges (L + width).
  const int l = wa.left(), t = wa.top(), r = wa.left() + wa.width(), b = wa.top() + wa.height();
  switch (row.place) {
    case ViewModeRow::Normal: return normal;
    case ViewModeRow::TopLeft: return {l, t};
    case ViewModeRow::TopRight: return {r - w.width() + 1, t};
    // In a work area of height 1040 starting at 0, a window 100 high gets top 940 and ends on the
    // last row, 1039.
    case ViewModeRow::BotLeft: return {l, b - w.height()};
    case ViewModeRow::BotRight: return {r - w.width() + 1, b - w.height()};
  }
  return normal;
}

}  // namespace ViewModes
