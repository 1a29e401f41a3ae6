/*
 * Keeps one table row for each view mode and answers the questions about modes from it. row()
 * finds a row by the enum's number, fromName() by its text, and isCorner() and nameOf() build on
 * row(). position() turns a row's place into a point on the screen.
 */
#include "ui/ViewModes.h"

namespace {
// The rows must stand in the order of the ViewMode enum, because row() uses the mode's number as
// the index: TopLeft is 5 and so needs the sixth row.
const ViewModeRow kRows[] = {
    {ViewMode::MainMenu, "Main_Menu", "Main_Menu", "MainMenu.bmp", "MainMenuPressed.bmp", ViewModeRow::Normal},
    {ViewMode::EQ, "EQ", "EQ", "EQ.bmp", "EQPressed.bmp", ViewModeRow::Normal},
    {ViewMode::ID3, "ID3", "ID3", "ID3.bmp", "ID3Pressed.bmp", ViewModeRow::Normal},
    {ViewMode::Prefs, "Prefs", "Prefs", "Prefs.bmp", "PrefsPressed.bmp", ViewModeRow::Normal},
    {ViewMode::Small, "Small", "Small_Mode", "Small.bmp", "SmallPressed.bmp", ViewModeRow::Normal},
    {ViewMode::TopLeft, "Top_Left", "Corner_Mode_Top_Left_Buttons", "topleft.bmp", "TopLeftPressed.bmp",
     ViewModeRow::TopLeft},
    {ViewMode::TopRight, "Top_Right", "Corner_Mode_Top_Right_Buttons", "TopRight.bmp", "TopRightPressed.bmp",
     ViewModeRow::TopRight},
    {ViewMode::BotLeft, "Bot_Left", "Corner_Mode_Bottom_Left_Buttons", "BotLeft.bmp", "BotLeftPressed.bmp",
     ViewModeRow::BotLeft},
    {ViewMode::BotRight, "Bot_Right", "Corner_Mode_Bottom_Right_Buttons", "BotRight.bmp", "BotRightPressed.bmp",
     ViewModeRow::BotRight},
};
}  // namespace

namespace ViewModes {

const ViewModeRow& row(ViewMode mode) { return kRows[int(mode)]; }
std::span<const ViewModeRow> all() { return kRows; }

// An unknown or empty name gives nullopt, which leaves the choice of a fallback to the caller.
std::optional<ViewMode> fromName(const QString& name) {
  for (const ViewModeRow& r : kRows)
    if (name == QLatin1String(r.name)) return r.mode;
  return std::nullopt;
}

QString nameOf(ViewMode mode) { return QString::fromLatin1(row(mode).name); }

bool isPanel(ViewMode m) {
  return m == ViewMode::MainMenu || m == ViewMode::EQ || m == ViewMode::ID3 || m == ViewMode::Prefs;
}

bool isCorner(ViewMode m) { return row(m).place != ViewModeRow::Normal; }

std::optional<FadeMode> fadeFromName(const QString& name) {
  if (name == QLatin1String("Dissolve")) return FadeMode::Dissolve;
  if (name == QLatin1String("Blend")) return FadeMode::Blend;
  return std::nullopt;
}

QString nameOf(FadeMode mode) {
  return mode == FadeMode::Blend ? QStringLiteral("Blend") : QStringLiteral("Dissolve");
}

QPoint position(const ViewModeRow& row, QPoint normal, const QRect& wa, QSize w) {
  // QRect's right() and bottom() are one less than the edges (L + width).
  const int l = wa.left(), t = wa.top(), r = wa.left() + wa.width(), b = wa.top() + wa.height();
  switch (row.place) {
    case ViewModeRow::Normal: return normal;
    case ViewModeRow::TopLeft: return {l, t};
    // In a work area 1920 wide from 0, a window 300 wide goes to x 1621. outOfCorner() compares
    // with this exact value, so both must keep using this function.
    case ViewModeRow::TopRight: return {r - w.width() + 1, t};
    case ViewModeRow::BotLeft: return {l, b - w.height()};
    case ViewModeRow::BotRight: return {r - w.width() + 1, b - w.height()};
  }
  // Reached only by a place outside the enum; the cases above all return.
  return normal;
}

}  // namespace ViewModes
