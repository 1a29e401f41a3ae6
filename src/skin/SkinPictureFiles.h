#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// A skin's pictures as files: Windows bitmaps in the skin's folder, their
// names matched without case. A picture that cannot be read is named in
// *error as the user is told it.
namespace SkinPictureFiles {

// The picture, as 32-bit RGB.
bool loadImage(const QString& dir, const QString& name, QImage* into, QString* error);
// The picture's size from its header alone; invalid when it cannot be read.
QSize imageSize(const QString& dir, const QString& name);
// A picture only needed later is checked now by its header, so a skin
// with a missing or foreign picture is still turned down when applied.
bool checkImage(const QString& dir, const QString& name, QString* error);
// The rectangle r of a picture; pixels outside the picture stay black, as a
// copy from outside a bitmap gives.
QImage copyRect(const QImage& from, const QRect& r);

}  // namespace SkinPictureFiles
