#pragma once

#include <QColor>
#include <QPalette>

// The menus and the player's dialogs in the skin's colours, so they do not
// stand as stock boxes beside a dark skin: the ones there are get the
// palette at once, the ones made later when they are first polished. The
// skinned windows keep the palettes the skin gave them.
namespace DialogColours {

// A whole palette from the skin's background and text colours; a text
// colour too close to the background gives way to black or white.
QPalette paletteFor(const QColor& background, const QColor& text);
// Gives menus and dialogs (and the skins dialog) that palette.
void apply(const QColor& background, const QColor& text);

}  // namespace DialogColours
