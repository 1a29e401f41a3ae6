/*
 * Checks the reading and writing of M3U and PLS playlists, first in memory and then on disk. parse
 * turns bytes and a base folder into entries and format turns entries back into bytes, while read
 * and write do the same through a file. The tests go from single layouts to round trips, failures,
 * a very large list and fixtures from other players.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/FileNames.h"
#include "playlist/PlaylistFile.h"
#include "support/TestMedia.h"

namespace {

// Each case is parsed with /base as the list's folder. Absolute paths and http addresses pass
// through unchanged, while relative entries are joined and tidied: ../b.mp3 becomes /b.mp3.
TEST(PlaylistFile, ParsesPlainExtendedAndPlsLists) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList expected;
  } cases[] = {
      {"plain, CRLF", "/m/a.mp3\r\n/m/b.mp3\r\n", {"/m/a.mp3", "/m/b.mp3"}},
      {"mixed line ends, last without one", "/a\r/b\n/c\r\n/d", {"/a", "/b", "/c", "/d"}},
      {"blank lines are empty items", "/a\n\n/b\n", {"/a", "", "/b"}},
      {"extended M3U", "#EXTM3U\n#EXTINF:10,A\n/a.mp3\n#EXTINF:-1,Radio\nhttp://r/x\n", {"/a.mp3", "http://r/x"}},
      {"relative entries resolve against the list's folder", "sub/a.mp3\n../b.mp3\nhttp://h/s\n",
       {"/base/sub/a.mp3", "/b.mp3", "http://h/s"}},
      {"Windows separators in a relative entry", "Music\\a.mp3\n", {"/base/Music/a.mp3"}},
      {"PLS in N order, other keys ignored", "\n[playlist]\nFile2=/b\nTitle1=x\nFile1=/a\nFile10=/j\nNumberOfEntries=3\n",
       {"/a", "/b", "/j"}},
      {"PLS header in any case", "[Playlist]\r\nFile1=rel.mp3\r\n", {"/base/rel.mp3"}},
      {"bytes that are not UTF-8 are kept as they are", "/m/caf\xe9.mp3\n", {FileNames::decode("/m/caf\xe9.mp3")}},
      {"a byte-order mark before a plain list", "\xEF\xBB\xBF/m/a.mp3\n", {"/m/a.mp3"}},
      {"a byte-order mark before an extended M3U", "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,A\n/m/a.mp3\n", {"/m/a.mp3"}},
      {"a byte-order mark before a PLS", "\xEF\xBB\xBF[playlist]\nFile1=/m/a.mp3\nNumberOfEntries=1\n", {"/m/a.mp3"}},
      {"UTF-8 names", "/m/\xc3\xa9t\xc3\xa9.mp3\n", {QString::fromUtf8("/m/\xc3\xa9t\xc3\xa9.mp3")}},
      {"empty file", "", {}},
  };
  // In the PLS case File10 must come after File2, so keys are ordered by number; ordered as text,
  // File10 would come before File2.
  for (const Case& c : cases) EXPECT_EQ(PlaylistFile::parse(c.bytes, "/base"), c.expected) << c.name;
}

TEST(PlaylistFile, RoundTripsKeepEveryItemInOrder) {
  QTemporaryDir dir;
  // The path /m/a.mp3 stands twice on purpose: duplicates must survive here.
  const QStringList items = {"/m/a.mp3", "http://radio/live", QString::fromUtf8("/m/\xc3\xa9.mp3"), "/m/a.mp3", "/m/c d.s3m"};
  for (const char* name : {"list.pls", "list.m3u", "LIST.PLS"}) {
    const QString path = dir.filePath(name);
    QString error;
    ASSERT_TRUE(PlaylistFile::write(path, items, &error)) << error.toStdString();
    const auto r = PlaylistFile::read(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.entries, items) << name;
  }
  // Items a plain reading would take for something else: a first item that
  // reads as a PLS header (after blank ones), a byte-order mark, and names
  // with blanks or quotes around them, which a PLS value loses unquoted.
  const QList<QStringList> odd = {
      {"[playlist]", "/m/a.mp3"},
      {"", " [Playlist] ", "/m/b.mp3"},
      {QString(QChar(0xFEFF)) + "/m/bom.mp3"},
      {" /m/lead.mp3", "/m/trail.mp3 ", "\"/m/quoted.mp3\"", "\"", "\t/m/tab.mp3", "\"\""},
  };
  // The base folder is empty so that relative items such as [playlist] come back exactly as given.
  // Each list goes through both formats, since each has its own texts that could be misread.
  for (const QStringList& list : odd)
    for (const bool pls : {true, false})
      EXPECT_EQ(PlaylistFile::parse(PlaylistFile::format(list, pls), QString()), list)
          << (pls ? "PLS: " : "M3U: ") << list.join('|').toStdString();
  EXPECT_EQ(PlaylistFile::parse("File1=\"x\"\n", ""), QStringList{"File1=\"x\""}) << "a plain list is not unquoted";
  // Blanks around the equals sign are dropped, but the quotes protect the blank that belongs to
  // the name.
  EXPECT_EQ(PlaylistFile::parse("[playlist]\nFile1 = \" /s/x.mp3\"\n", ""), QStringList{" /s/x.mp3"});

  // The published layouts.
  EXPECT_EQ(PlaylistFile::format({"/a", "/b"}, true),
            "[playlist]\r\nFile1=/a\r\nFile2=/b\r\nNumberOfEntries=2\r\nVersion=2\r\n");
  EXPECT_EQ(PlaylistFile::format({"/a", "/b"}, false), "/a\r\n/b\r\n");
  // An empty list gives no bytes, matching the empty file case above, which parses to no entries.
  EXPECT_EQ(PlaylistFile::format({}, false), "");
}

TEST(PlaylistFile, MissingOrUnreadableListsReadAsMissing) {
  QTemporaryDir dir;
  // Failure is told by ok, so a caller need not guess from an empty entry list.
  EXPECT_FALSE(PlaylistFile::read(dir.filePath("gone.m3u")).ok);
  EXPECT_FALSE(PlaylistFile::read(dir.path()).ok);  // a directory
  QString error;
  // The folder does not exist, so write returns false and fills the error text. Callers that don't
  // want the text pass nullptr, as the controller tests do.
  EXPECT_FALSE(PlaylistFile::write("/nonexistent-dir/x.m3u", {"/a"}, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(PlaylistFile, LargeListWithOddBytesLoads) {
  QTemporaryDir dir;
  QByteArray big;
  // The remainder of i by 3 sets the form: 0 adds a byte that is not valid UTF-8 and ends in CRLF,
  // 1 ends in LF and 2 in a lone CR.
  for (int i = 0; i < 100000; ++i) {
    big += "/music/track" + QByteArray::number(i) + (i % 3 == 0 ? "\xff" : "") + ".mp3";
    big += (i % 3 == 0) ? "\r\n" : (i % 3 == 1 ? "\n" : "\r");
  }
  const QString path = dir.filePath("big.m3u");
  testmedia::writeFile(path, big);
  const auto r = PlaylistFile::read(path);
  ASSERT_TRUE(r.ok);
  // The exact count matters: a CRLF read as two line ends would add an empty item for every third
  // track.
  ASSERT_EQ(r.entries.size(), 100000);
  EXPECT_EQ(r.entries[99998], "/music/track99998.mp3");
  // Entry 99999 divides by 3, so it carries the odd byte, and encoding the decoded name must give
  // that same byte back.
  EXPECT_EQ(FileNames::encode(r.entries[99999]), "/music/track99999\xff.mp3");
}

TEST(PlaylistFile, ForeignPlaylistsFromOtherPlayers) {
  // Skips the test when the fixture is absent; otherwise pls holds its path, whose folder is the
  // base for the relative entries below.
  SKIP_WITHOUT_FIXTURE(pls, "playlist.pls");
  const QString base = QFileInfo(pls).absolutePath();
  const auto p = PlaylistFile::read(pls);
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.entries.size(), 5);
  // $PATH is not expanded: it stays in the result as an ordinary folder name under the list's
  // folder.
  EXPECT_EQ(p.entries[0], base + "/$PATH/_Playlists/local.MID");
  EXPECT_EQ(p.entries[1], base + "/$PATH/MP3/empty.mp3");
  EXPECT_TRUE(p.entries[3].contains(QString::fromUtf8("\xe6\xb5\x9c")));  // UTF-8 name intact
  EXPECT_EQ(p.entries[4], "http://uk3.internet-radio.com:8405/live");

  const auto simple = PlaylistFile::read(testmedia::fixture("playlist_simple.m3u"));
  EXPECT_EQ(simple.entries, QStringList({base + "/local.MID", "http://uk3.internet-radio.com:8405/live"}));

  const auto ext = PlaylistFile::read(testmedia::fixture("playlist_fullPath.m3u"));
  // Stops the test on a wrong count, so that the indexing below stays within the list.
  ASSERT_EQ(ext.entries.size(), 4);
  EXPECT_EQ(ext.entries[0], base + "/local.MID");
  EXPECT_EQ(ext.entries[3], "http://uk3.internet-radio.com:8405/live");
}

}  // namespace
