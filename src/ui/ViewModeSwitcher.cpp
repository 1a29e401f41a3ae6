/*
 * Changes the mode in the shared ViewState and then emits applyRequested(), so that receivers
 * already read the new mode. It also works out where a dragged window goes: press() stores the
 * grab point, move() measures against it and snaps, and release() ends the drag.
 */
#include "ui/ViewModeSwitcher.h"

#include <QWidget>
#include <cstdlib>

void ViewModeSwitcher::panelSwitch(ViewMode panel) {
  if (s_.mode == panel) return;
  // Worked out from the old mode, so it must come before the assignment below.
  s_.FadeFromPanel = s_.mode != ViewMode::Small && !ViewModes::isCorner(s_.mode);
  s_.mode = panel;
  emit applyRequested(false);
}

void ViewModeSwitcher::cornerSwitch(ViewMode corner) {
  s_.FadeFromPanel = false;
  PreviousViewMode = s_.mode;
  s_.mode = corner;
  // The position is worth remembering only when the mode being left was no corner.
  emit applyRequested(!ViewModes::isCorner(PreviousViewMode));
}

void ViewModeSwitcher::smallSwitch() {
  if (s_.mode == ViewMode::Small) return;
  s_.FadeFromPanel = false;
  PreviousViewMode = s_.mode;
  s_.mode = ViewMode::Small;
  emit applyRequested(!ViewModes::isCorner(PreviousViewMode));
}

void ViewModeSwitcher::shrinkToggle() {
  if (s_.mode == ViewMode::Small || ViewModes::isCorner(s_.mode))
    s_.mode = ViewMode::MainMenu;
  else if (ViewModes::isPanel(s_.mode))
    s_.mode = ViewMode::Small;
  s_.FadeFromPanel = false;
  emit applyRequested(false);
}

void ViewModeSwitcher::faceDoubleClick() {
  PreviousViewMode = s_.mode;
  s_.mode = (s_.mode == ViewMode::Small || ViewModes::isCorner(s_.mode)) ? ViewMode::MainMenu : ViewMode::Small;
  s_.FadeFromPanel = false;
  emit applyRequested(!ViewModes::isCorner(PreviousViewMode));
}

bool ViewModeSwitcher::press(QPoint face, QPoint windowPos, const Playlist& playlist) {
  // No press is swallowed after leaving a corner: the second half of the
  // double-click that leaves it arrives as the double-click itself, never
  // as a press, so the next press is always the user's own.
  if (ViewModes::isCorner(s_.mode)) return false;
  drag.MoveX = drag.MoveY = drag.Dragging = true;
  drag.GrabPoint = face;
  if (playlist.docked) {
    drag.MainAnchor = windowPos;
    drag.PlaylistAnchor = playlist.pos;
  }
  return true;
}

void ViewModeSwitcher::move(QPoint face, QPoint& w, QSize size, Playlist& p) {
  if (!drag.Dragging) return;
  // The face moves with the window, so these are how far the pointer has strayed from the grab
  // point, not the way since the press.
  const int dx = face.x() - drag.GrabPoint.x(), dy = face.y() - drag.GrabPoint.y();
  if (drag.MoveX) w.rx() += dx;
  if (drag.MoveY) w.ry() += dy;
  const QRect& wa = s_.workArea;
  const int l = wa.left(), t = wa.top(), r = wa.left() + wa.width(), b = wa.top() + wa.height();
  // Snapping holds the axis until the pointer has strayed more than 10. With the top at 0, a
  // window at y 6 goes to 0; a dy of 10 keeps it there, while 11 frees MoveY, and the next move,
  // adding its 11, lands outside the range.
  if (t - 10 < w.y() && w.y() < t + 10) {
    w.setY(t);
    drag.MoveY = std::abs(dy) > 10;
  }
  if (l - 10 < w.x() && w.x() < l + 10) {
    w.setX(l);
    drag.MoveX = std::abs(dx) > 10;
  }
  const int right = r - size.width();
  if (right - 10 < w.x() && w.x() < right + 10) {
    w.setX(right);
    drag.MoveX = std::abs(dx) > 10;
  }
  // A docked playlist must fit too: with b 1000, a window 200 high and a playlist 300 high, the
  // window snaps at 500.
  const int bottom = b - size.height() - (p.docked ? p.size.height() : 0);
  if (bottom - 10 < w.y() && w.y() < bottom + 10) {
    w.setY(bottom);
    drag.MoveY = std::abs(dy) > 10;
  }
  if (p.docked) {
    // The sideways distance is the one the anchors recorded: 100 and 120 keep the playlist 20 to
    // the right.
    p.pos = QPoint(w.x() - (drag.MainAnchor.x() - drag.PlaylistAnchor.x()), w.y() + size.height());
    return;
  }
  if (!p.visible) return;
  const int c = size.width() / 2 - p.size.width() / 2 + w.x();
  const int under = w.y() + size.height();
  if (c - 10 < p.pos.x() && p.pos.x() < c + 10 && under - 10 < p.pos.y() && p.pos.y() < under + 10) {
    p.pos.setX(c);
    p.docked = true;
    // press() sets the anchors only for a playlist already docked, so one that docks during the
    // drag needs them here.
    drag.MainAnchor = w;
    drag.PlaylistAnchor = p.pos;
  }
}

void ViewModeSwitcher::dragWindow(QWidget& window, QPoint face, Dockable& playlist) {
  if (!drag.Dragging) return;
  QPoint w = window.pos();
  Playlist p = playlist.dragView();
  // Taken before move(), which may set p.docked, so follow() can tell a new docking from an old
  // one.
  const bool wasDocked = p.docked;
  move(face, w, window.size(), p);
  window.move(w);
  playlist.follow(p, wasDocked);
}

void ViewModeSwitcher::release(QPoint windowPos) {
  drag.Dragging = false;
  // A corner's place must not replace NormalPosition, to which the panels and the small mode
  // return.
  if (ViewModes::isPanel(s_.mode) || s_.mode == ViewMode::Small) s_.NormalPosition = windowPos;
}

bool ViewModeSwitcher::outOfCorner(QPoint windowPos, QSize window) const {
  const ViewModeRow& row = ViewModes::row(s_.mode);
  if (row.place == ViewModeRow::Normal) return false;
  return ViewModes::position(row, s_.NormalPosition, s_.workArea, window) != windowPos;
}
