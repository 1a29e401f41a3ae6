// A CD image as the player opens it: the sheet (.cue when the first byte is
// even, else .toc, beside a small disc file its FILE lines may name,
// "disc.bin") checked, and what the check lets through read by the CD
// library, its tracks listed. The library is built without the sanitizers,
// but a fault of it on an accepted sheet still ends the run: a finding
// against the check, which must keep such sheets from it.
#include <QDir>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "playback/mci/CdAudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  if (size < 1) return 0;
  static QTemporaryDir dir;
  static const bool made = [] {
    QFile bin(dir.filePath("disc.bin"));
    return bin.open(QIODevice::WriteOnly) && bin.write(QByteArray(2352 * 300, '\x11')) == 2352 * 300;
  }();
  if (!made) fuzz::fail("no disc file");
  const QString sheet = dir.filePath(data[0] % 2 == 0 ? "sheet.cue" : "sheet.toc");
  QFile f(sheet);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(fuzz::bytes(data + 1, size - 1)) != qint64(size - 1))
    fuzz::fail("no sheet written");
  f.close();
  // Checked and, when let through, opened, as the player does.
  QString error;
  CdAudioDevice::audioTracks(sheet, &error);
  return 0;
}
