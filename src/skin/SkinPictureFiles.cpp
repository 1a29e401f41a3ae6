#include "skin/SkinPictureFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace SkinPictureFiles {

namespace {

// A file of the skin, its name matched without case as skins made on other
// systems expect.
QString skinFile(const QString& dir, const QString& name) {
  const QString exact = dir + name;
  if (QFileInfo::exists(exact)) return exact;
  const QStringList all = QDir(dir).entryList(QDir::Files);
  for (const QString& f : all)
    if (f.compare(name, Qt::CaseInsensitive) == 0) return dir + f;
  return exact;
}

// Skin pictures are Windows bitmaps: naming the format spares Qt probing
// (and so loading) every image plug-in on the system to find that out.
void readAsBitmap(QImageReader& r) {
  r.setFormat("bmp");
  r.setAutoDetectImageFormat(false);
}

QString unreadable(const QString& dir, const QString& name) {
  return QStringLiteral("The skin picture %1 is missing or unreadable.").arg(dir + name);
}

}  // namespace

bool loadImage(const QString& dir, const QString& name, QImage* into, QString* error) {
  QImageReader r(skinFile(dir, name));
  readAsBitmap(r);
  const QImage img = r.read();
  if (img.isNull()) {
    if (error) *error = unreadable(dir, name);
    return false;
  }
  *into = img.convertToFormat(QImage::Format_RGB32);
  return true;
}

QSize imageSize(const QString& dir, const QString& name) {
  QImageReader r(skinFile(dir, name));
  readAsBitmap(r);
  return r.size();
}

bool checkImage(const QString& dir, const QString& name, QString* error) {
  if (imageSize(dir, name).isValid()) return true;
  if (error) *error = unreadable(dir, name);
  return false;
}

QImage copyRect(const QImage& from, const QRect& r) {
  // Qt's copy fills what lies outside the picture with zero: black in a
  // 32-bit RGB picture. An empty rectangle gives one black pixel.
  if (r.isEmpty() || from.isNull()) {
    QImage out(r.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    out.fill(Qt::black);
    return out;
  }
  return from.convertToFormat(QImage::Format_RGB32).copy(r);
}

}  // namespace SkinPictureFiles
