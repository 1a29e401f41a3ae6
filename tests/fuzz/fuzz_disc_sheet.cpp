// A CD image's sheet (.cue when the first byte is even, else .toc) as the
// player checks it before the CD library may read it, beside a small disc
// file that FILE lines may name ("disc.bin"). fuzz_disc_open goes on to
// the library with what the check lets through.
#include <QFileInfo>

#include "FuzzSupport.h"
#include "playback/mci/DiscSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  const QString sheet = fuzz::discSheet(data, size);
  if (sheet.isEmpty()) return 0;
  // One folder for the copies, emptied for each input (a new folder each
  // time would cost more than the check).
  static QTemporaryDir copy;
  for (const char* made : {"/disc.cue", "/disc.toc", "/disc.bin"}) QFile::remove(copy.path() + made);
  QString why;
  const QString checked = DiscSheet::prepare(sheet, copy.path(), &why);
  if (checked.isEmpty() && why.isEmpty()) fuzz::fail("a sheet was refused without a reason");
  if (!checked.isEmpty() && !QFileInfo(checked).isFile()) fuzz::fail("an accepted sheet has no copy");
  return 0;
}
