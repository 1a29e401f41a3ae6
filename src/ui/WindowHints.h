#pragma once

class QWidget;

// What the window manager is asked about the player's own windows.
// UI thread only.
namespace WindowHints {

// The window never shows in the taskbar or the pager: the tray icon stands
// for the program (the main window and the playlist would be two entries
// of one player, named after whatever plays). Asked again at every
// showing, since a window manager forgets a window's states when it is
// hidden. Nothing on a platform other than X11.
void keepOffTaskbar(QWidget& window);

// A dialog opened while a window of the player stays on top of the others
// stays on top too, or it would open behind that window, out of reach.
void keepAboveThePlayer(QWidget& dialog);

}  // namespace WindowHints
