#pragma once

#include <QIcon>
#include <QImage>

// Korvo's icon, painted from the numbers of data/korvo.svg (a 256 × 256
// drawing). The installed PNGs are painted by the same function, so the
// desktop's icon and the windows' are one picture.
QImage paintProgramIcon(int size);

// The windows' and the tray's icon at the sizes window managers and trays
// show (up to 64 px): painted in a fraction of a millisecond, with no file
// to find and no image plugin to load before the window can appear.
QIcon programIcon();
