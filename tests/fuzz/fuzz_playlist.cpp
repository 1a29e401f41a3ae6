// Playlist files: any bytes parse, and what was read is written and read
// again as the same list, in both layouts the player writes.
#include "FuzzSupport.h"
#include "playlist/PlaylistFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  const QStringList list = PlaylistFile::parse(fuzz::bytes(data, size), QStringLiteral("/base"));
  const QStringList fromPls = PlaylistFile::parse(PlaylistFile::format(list, true), QStringLiteral("/base"));
  if (fromPls != list) fuzz::fail("PLS round trip changed the list:", list.join('|') + " -> " + fromPls.join('|'));
  // A plain list has no way to hold an item that begins with "#" (it reads
  // as a comment): such lists are kept as PLS only.
  for (const QString& e : list)
    if (e.startsWith('#')) return 0;
  const QStringList fromM3u = PlaylistFile::parse(PlaylistFile::format(list, false), QStringLiteral("/base"));
  if (fromM3u != list) fuzz::fail("M3U round trip changed the list:", list.join('|') + " -> " + fromM3u.join('|'));
  return 0;
}
