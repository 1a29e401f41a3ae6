/*
 * Draws the slider thumbs and rulers pixel by pixel and hands them out by name. Each picture
 * begins as a blank olive sheet, and whatever the drawing code leaves untouched stays olive, which
 * marks it as transparent. The first load draws all four pictures into static storage; later calls
 * only look them up, and an unknown name gives a null image.
 */
#include "controls/BuiltinPictures.h"

#include <QPainter>
#include <iterator>

namespace {

const QColor kFace(192, 192, 192), kLight(255, 255, 255), kShadow(128, 128, 128), kDark(0, 0, 0);

// One horizontal-slider thumb state, 9×17: a raised key whose lower end is
// a point. Pressed, the face darkens and the bevel inverts.
void drawHorizontalThumb(QImage& img, int x0, bool pressed) {
  const QColor face = pressed ? QColor(160, 160, 160) : kFace;
  // Pressing swaps the light and dark edges, so the key looks pushed in.
  const QColor hi = pressed ? kShadow : kLight, lo = pressed ? kLight : kDark;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 9; ++x) {
      // Rows 12..16 narrow to the point at (4, 16).
      const int inset = y < 12 ? 0 : y - 12 + 1;
      // Pixels outside the outline are skipped and stay olive. At y = 13 the inset is 2, so only x
      // = 2 to 6 are painted.
      if (x < inset || x > 8 - inset) continue;
      QColor c = face;
      if (y == 0 || x == inset) c = hi;
      // Later assignments win, so the dark edge takes the top right corner from the light one. On
      // the narrowing rows everything right of x = 4 is dark, which shades that slope.
      if (x == 8 - inset || (y >= 12 && x > 4)) c = lo;
      if (y == 16) c = lo;
      img.setPixelColor(x0 + x, y, c);
    }
}

// One vertical-slider thumb state, 17×9, pointing right.
void drawVerticalThumb(QImage& img, int x0, bool pressed) {
  const QColor face = pressed ? QColor(160, 160, 160) : kFace;
  const QColor hi = pressed ? kShadow : kLight, lo = pressed ? kLight : kDark;
  for (int x = 0; x < 17; ++x)
    for (int y = 0; y < 9; ++y) {
      // The same outline with the axes exchanged: at x = 13 the inset is 2 and y runs from 2 to 6.
      const int inset = x < 12 ? 0 : x - 12 + 1;
      if (y < inset || y > 8 - inset) continue;
      QColor c = face;
      if (x == 0 || y == inset) c = hi;
      if (y == 8 - inset || (x >= 12 && y > 4)) c = lo;
      if (x == 16) c = lo;
      img.setPixelColor(x0 + x, y, c);
    }
}

QImage blank(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(BuiltinPictures::kOlive);
  return img;
}

QImage draw(const QString& name) {
  if (name == QLatin1String("W95_HTB")) {
    QImage img = blank(18, 17);
    drawHorizontalThumb(img, 0, false);
    drawHorizontalThumb(img, 9, true);
    return img;
  }
  if (name == QLatin1String("W95_VTB")) {
    QImage img = blank(34, 9);
    drawVerticalThumb(img, 0, false);
    drawVerticalThumb(img, 17, true);
    return img;
  }
  if (name == QLatin1String("W95_HRL")) {
    // A sunken groove across rows 3..6.
    QImage img = blank(10, 10);
    for (int x = 0; x < 10; ++x) {
      img.setPixelColor(x, 3, kShadow);
      img.setPixelColor(x, 4, kDark);
      img.setPixelColor(x, 5, kFace);
      img.setPixelColor(x, 6, kLight);
    }
    // The groove's ends are closed by overwriting pixels the loop has set, so this must follow it.
    img.setPixelColor(0, 4, kShadow);
    img.setPixelColor(0, 5, kShadow);
    img.setPixelColor(9, 4, kFace);
    return img;
  }
  if (name == QLatin1String("W95_VRL")) {
    QImage img = blank(8, 10);
    for (int y = 0; y < 10; ++y) {
      img.setPixelColor(2, y, kShadow);
      img.setPixelColor(3, y, kDark);
      img.setPixelColor(4, y, kFace);
      img.setPixelColor(5, y, kLight);
    }
    img.setPixelColor(3, 0, kShadow);
    img.setPixelColor(4, 0, kShadow);
    img.setPixelColor(3, 9, kFace);
    return img;
  }
  return QImage();
}

}  // namespace

namespace BuiltinPictures {

QImage load(const QString& name) {
  // Every slider starts with all four and gets them back for each picture
  // a skin lacks: drawn once, then shared.
  static const QString names[] = {QStringLiteral("W95_HTB"), QStringLiteral("W95_VTB"), QStringLiteral("W95_HRL"),
                                  QStringLiteral("W95_VRL")};
  // Names and pictures pair up by index, and names must be initialised first because its entries
  // are read here.
  static const QImage pictures[] = {draw(names[0]), draw(names[1]), draw(names[2]), draw(names[3])};
  for (size_t i = 0; i < std::size(names); ++i)
    if (name == names[i]) return pictures[i];
  return QImage();
}

}  // namespace BuiltinPictures
