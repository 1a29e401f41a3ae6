// A skin: the numbers of its skin.ini (rectangles, bars, font sizes,
// colours) and a picture of it with the region that cuts a window to its
// shape. The first two bytes give the length of the skin.ini text; the
// rest is the picture.
#include <QImage>
#include <QImageReader>
#include <QRegion>

#include "FuzzSupport.h"
#include "skin/BitmapToRegion.h"
#include "skin/SkinIni.h"

namespace {

constexpr int kLimit = 16384;

void checkRect(const QRect& r, const QString& key) {
  if (r == SkinIni::parked()) return;
  if (std::abs(r.left()) > kLimit || std::abs(r.top()) > kLimit || r.width() < 0 || r.height() < 0 ||
      r.width() > kLimit || r.height() > kLimit)
    fuzz::fail("a rectangle no window can hold was taken:", key);
  (void)r.right();
  (void)r.bottom();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  // Pictures far larger than a skin's are refused before they are
  // allocated (the fuzzer's memory limit is not the player's).
  QImageReader::setAllocationLimit(8);
  if (size < 2) return 0;
  const size_t iniBytes = std::min(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
  const QByteArray iniText = fuzz::bytes(data + 2, iniBytes);
  const QByteArray picture = fuzz::bytes(data + 2 + iniBytes, size - 2 - iniBytes);

  const SkinIni ini(fuzz::scratchFile(iniText, "-skin.ini"));
  // Every key of the file, under the section it stands in.
  QString section;
  for (const QByteArray& raw : iniText.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) continue;
    const QString key = line.left(eq);
    QString error;
    checkRect(ini.rect(section, key, &error), key);
    checkRect(ini.bar(section, key, &error).rect, key);
    const int points = ini.fontSize(section, key);
    if (points <= 0 || points >= 200) fuzz::fail("a font size out of range:", key);
    (void)ini.colour(section, key);
  }

  QImage image;
  if (!image.loadFromData(picture)) return 0;
  image = image.convertToFormat(QImage::Format_RGB32);
  const QColor transparent = ini.colour("National", "TransparentColor");
  const auto region = BitmapToRegion(image, transparent.rgb(), data[0] % 32);
  if (!region) fuzz::fail("no region for a picture that loaded");
  if (!image.rect().contains(region->boundingRect()) && !region->isEmpty())
    fuzz::fail("the region reaches outside its picture");
  return 0;
}
