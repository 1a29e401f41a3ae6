#pragma once

#include <QImage>
#include <QRegion>
#include <optional>

// The region covering every pixel of a picture that is not of the
// transparent colour (each channel within ±tolerance, bounds included),
// built from the horizontal runs of each row. Runs are made into regions
// in batches of 2000 rectangles (the list growing 100 at a time), so that
// no region call gets an unbounded list. nullopt for a null picture.
std::optional<QRegion> BitmapToRegion(const QImage& picture, QRgb colour, int tolerance);
