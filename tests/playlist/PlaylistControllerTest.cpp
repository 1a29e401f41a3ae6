/*
 * Runs playlist commands against a Rig that joins the list model, the adder, the playback
 * controller, a player that logs what it is told, and a view. A typical test makes files, calls a
 * command, then compares the list, the current path, the navigation index and the logged InputOpen
 * lines. Becoming the current track and being opened are separate results, so an empty opened()
 * shows that a track was chosen but not started. The last test uses the model alone, as the index
 * the commands look paths up in.
 */
#include <gtest/gtest.h>

#include "playlist/PlaylistFile.h"
#include "support/Rig.h"

namespace {

// Duplicates are judged by the exact whole path. upper differs from a only in case, and inner
// begins with a's full path, so a caseless or partial match would wrongly drop one of them.
TEST(AddMedia, OpenDialogAppendsWholeNewEntriesAndPlaysTheFirstChosen) {
  Rig r;
  const QString a = r.file("Music/a.mp3"), upper = r.file("MUSIC/a.mp3"), inner = r.file("Music/a.mp3.d/a.mp3");
  const QString b = r.file("Music/b.mp3");
  r.adder.AddMediaOpenDialog({a}, false);
  r.adder.AddMediaOpenDialog({a, upper, inner}, false);  // a is listed; the others are distinct files
  EXPECT_EQ(r.playlist.flTempList(), QStringList({a, upper, inner}));
  EXPECT_EQ(r.playlist.Playlist(), QStringList({"a.mp3", "a.mp3", "a.mp3"}));
  EXPECT_TRUE(r.opened().isEmpty());
  EXPECT_EQ(r.controller.CurrentPath(), a);  // the first chosen, though it was skipped
  EXPECT_EQ(r.view.trackName, "a.mp3");

  r.adder.AddMediaOpenDialog({b, a}, true);
  // Three entries plus b make four, since a is already listed. b lands at index 3, and both the
  // navigation index and the selection go there.
  EXPECT_EQ(r.playlist.count(), 4);
  EXPECT_EQ(r.opened(), QStringList({"InputOpen " + b}));
  EXPECT_EQ(r.playlist.NavigationIndex(), 3);
  EXPECT_EQ(r.playlist.selectedIndex(), 3);
}

TEST(AddMedia, ChoosingAPlaylistReplacesTheListAndStartsIt) {
  Rig r;
  const QString x = r.file("x.mp3"), y = r.file("y.mp3");
  r.adder.AddMediaOpenDialog({r.file("old.mp3")}, false);
  const QString list = r.home + "party.M3U";
  ASSERT_TRUE(PlaylistFile::write(list, {x, y}, nullptr));
  r.adder.setLastStream(x);  // cleared by opening a playlist
  // The false that leaves ordinary files unopened does not hold back a playlist: its first entry
  // starts anyway. The upper-case extension is recognised too.
  r.adder.AddMediaOpenDialog({list}, false);
  EXPECT_EQ(r.playlist.flTempList(), QStringList({x, y}));
  EXPECT_EQ(r.opened(), QStringList({"InputOpen " + x}));
  // The name kept is the default list's, not that of party.M3U.
  EXPECT_EQ(r.adder.PlaylistFile(), "korvopl.m3u");
  EXPECT_EQ(r.controller.CurrentPath(), x);
  EXPECT_EQ(r.playlist.NavigationIndex(), 0);
  EXPECT_EQ(r.playlist.selectedIndex(), 0);
  EXPECT_TRUE(r.adder.LastStream().isEmpty());
}

// Only A.MP3, b.mp3 and song.S3M qualify; the playlist, the text file, the hidden file, the file
// without an extension and the one in the subfolder are left out. The new files are sorted among
// themselves and follow what is already listed, so first.wav stays at index 0.
TEST(AddMedia, DirectoryAddsMediaFilesSortedWithoutCase) {
  Rig r;
  r.file("d/b.mp3");
  r.file("d/A.MP3");
  r.file("d/c.m3u");
  r.file("d/notes.txt");
  r.file("d/.hidden.mp3");
  r.file("d/sub/deep.mp3");
  r.file("d/song.S3M");
  r.file("d/noext");
  const QString first = r.file("first.wav");
  r.adder.AddMediaOpenDialog({first}, false);
  r.adder.AddMediaDirectory(r.home + "d", false);
  EXPECT_EQ(r.playlist.Playlist(), QStringList({"first.wav", "A.MP3", "b.mp3", "song.S3M"}));
  EXPECT_EQ(r.playlist.path(1), r.home + "d/A.MP3");
  EXPECT_EQ(r.controller.CurrentPath(), first);  // the first item of the whole list
  EXPECT_EQ(r.view.trackName, "first.wav");
  EXPECT_EQ(r.adder.PlaylistFile(), "korvopl.m3u");
  EXPECT_TRUE(r.opened().isEmpty());
  r.adder.AddMediaDirectory(r.home + "d/", false);  // trailing slash: same paths, all present
  EXPECT_EQ(r.playlist.count(), 4);
}

TEST(AddMedia, UrlReplacesFromTheMainWindowAndAppendsFromThePlaylist) {
  Rig r;
  r.adder.AddMediaOpenDialog({r.file("a.mp3")}, false);
  // With false, true the address is appended and not opened; with true, false, further down, it
  // replaces the whole list and is opened.
  r.adder.AddMediaUrl("http://radio/one", false, true);
  EXPECT_EQ(r.playlist.count(), 2);
  EXPECT_TRUE(r.opened().isEmpty());
  r.adder.AddMediaUrl("", false, true);
  r.adder.AddMediaUrl("", false, true);  // the empty text never counts as present
  EXPECT_EQ(r.playlist.count(), 4);
  EXPECT_EQ(r.controller.CurrentPath(), "");

  r.adder.AddMediaUrl("HTTP://Radio/Two", true, false);
  EXPECT_EQ(r.playlist.flTempList(), QStringList({"HTTP://Radio/Two"}));
  EXPECT_EQ(r.playlist.Playlist(), QStringList({"HTTP://Radio/Two"}));
  EXPECT_EQ(r.opened(), QStringList({"InputOpen HTTP://Radio/Two"}));
  EXPECT_EQ(r.view.title, "HTTP://Radio/Two");
}

TEST(AddMedia, PlaylistModeLoadsTheRememberedList) {
  Rig r;
  const QString a = r.file("a.mp3"), b = r.file("b.mp3");
  ASSERT_TRUE(PlaylistFile::write(r.home + "korvopl.m3u", {a, b, "http://radio/x"}, nullptr));
  // The default list is found in the program folder whatever the current folder is.
  r.adder.setPlaylistFile("korvopl.m3u");
  // The last stream picks the entry to resume: b is at index 1, so that becomes the navigation
  // index.
  r.adder.setLastStream(b);
  r.adder.AddMediaPlaylist(false);
  EXPECT_EQ(r.playlist.Playlist(), QStringList({"a.mp3", "b.mp3", "http://radio/x"}));
  EXPECT_EQ(r.controller.CurrentPath(), b);
  EXPECT_EQ(r.playlist.NavigationIndex(), 1);
  EXPECT_EQ(r.adder.PlaylistFile(), "korvopl.m3u");

  r.adder.setLastStream("/no/such.mp3");
  r.adder.AddMediaPlaylist(false);
  // A last stream that is not in the list falls back to the first entry as the current path, but
  // the navigation index stays at -1.
  EXPECT_EQ(r.controller.CurrentPath(), a);
  EXPECT_EQ(r.playlist.NavigationIndex(), -1);

  r.adder.setPlaylistFile(r.home + "vanished.m3u");
  r.adder.AddMediaPlaylist(false);
  EXPECT_EQ(r.playlist.count(), 0);
  // When the list file is missing, the playlist ends up empty and the last stream itself becomes
  // the current path.
  EXPECT_EQ(r.controller.CurrentPath(), "/no/such.mp3");
}

TEST(AddMedia, PlayingAPlaylistFileLoadsAndStartsIt) {
  Rig r;
  const QString a = r.file("a.mp3");
  const QString list = r.home + "l.pls";
  ASSERT_TRUE(PlaylistFile::write(list, {a}, nullptr));
  r.controller.PlayPath(list);
  EXPECT_EQ(r.xaudio.log.first(), "Stop");  // the current track stops first
  EXPECT_EQ(r.opened(), QStringList({"InputOpen " + a}));
  EXPECT_EQ(r.adder.PlaylistFile(), "korvopl.m3u");

  // A list whose first item is itself does not load forever.
  const QString self = r.home + "self.m3u";
  ASSERT_TRUE(PlaylistFile::write(self, {self, a}, nullptr));
  r.controller.PlayPath(self);
  // Both entries are listed, the list's own path being an ordinary row.
  EXPECT_EQ(r.playlist.count(), 2);
}

// A list whose first entry cannot play says why, whichever way it is
// opened, and the entry's bare name does not cover the reason.
TEST(AddMedia, AListWhoseFirstEntryCannotPlaySaysWhy) {
  Rig r;
  // gone is only a path, never created, while song.flac exists, so each case reaches its own
  // reason.
  const QString gone = r.home + "gone.mp3", flac = r.file("song.flac"), a = r.file("a.mp3");
  struct Case {
    QString first, shown;
  } cases[] = {
      {gone, "File Does Not Exist: " + gone},
      {flac, "Cannot Play This Kind of File: song.flac"},
  };
  for (const Case& c : cases) {
    const QString list = r.home + "l.m3u";
    ASSERT_TRUE(PlaylistFile::write(list, {c.first, a}, nullptr));
    // Way 0 goes through PlayPath, way 1 through the open dialog.
    for (int way = 0; way < 2; ++way) {
      // Cleared so that a message left by the previous round cannot satisfy the check.
      r.view.trackName.clear();
      way ? r.adder.AddMediaOpenDialog({list}, false) : r.controller.PlayPath(list);
      EXPECT_EQ(r.view.trackName, c.shown) << way;
      EXPECT_EQ(r.view.title, c.shown) << way;
      EXPECT_FALSE(r.controller.IsPlaying()) << way;
    }
  }
}

// Three of the eight paths stay. The second Song.MP3 is a duplicate, dir.mp3/ ends in a slash, and
// the dot in my.music is not taken for an extension. The test creates none of these files, so
// filtering goes by the path text.
TEST(AddMedia, DroppedFilesAreFilteredAndDeduplicated) {
  Rig r;
  for (const char* p : {"/m/Song.MP3", "/m/notes.txt", "/m/list.m3u", "/my.music/a.s3m", "/m/x.umx", "/m/Song.MP3",
                        "/m/noext", "/m/dir.mp3/"})
    r.adder.AddDroppedFile(p);
  EXPECT_EQ(r.playlist.flTempList(), QStringList({"/m/Song.MP3", "/my.music/a.s3m", "/m/x.umx"}));
}

TEST(PlaylistCommands, SelectionDeleteAndMove) {
  Rig r;
  const QString a = r.file("a.mp3"), b = r.file("b.mp3"), c = r.file("c.mp3");
  r.adder.AddMediaOpenDialog({a, b, c}, false);
  r.playlist.setSelectedIndex(1);
  // A click makes the selected row current without opening it; the double click below does open
  // it.
  r.adder.PlaylistClick();
  EXPECT_EQ(r.playlist.NavigationIndex(), 1);
  EXPECT_EQ(r.controller.CurrentPath(), b);
  EXPECT_TRUE(r.opened().isEmpty());

  r.adder.menuDeleteSelectedClick();
  EXPECT_EQ(r.playlist.flTempList(), QStringList({a, c}));
  EXPECT_EQ(r.playlist.selectedIndex(), 1);  // the item that moved up
  // The current track b is no longer listed, so there is no index for it, yet it stays the current
  // path. next() then goes to index 0, which is a.
  EXPECT_EQ(r.playlist.NavigationIndex(), -1);
  EXPECT_EQ(r.controller.CurrentPath(), b);
  r.controller.next();
  EXPECT_EQ(r.opened().last(), "InputOpen " + a);

  r.playlist.move(0, 1);
  EXPECT_EQ(r.playlist.flTempList(), QStringList({c, a}));
  EXPECT_EQ(r.playlist.Playlist(), QStringList({"c.mp3", "a.mp3"}));
  EXPECT_EQ(r.playlist.selectedIndex(), 1);
  EXPECT_EQ(r.playlist.FindPath(a), 1);

  r.playlist.setSelectedIndex(0);
  r.adder.PlayListDblClick();
  EXPECT_EQ(r.opened().last(), "InputOpen " + c);

  r.adder.All1Click();
  EXPECT_EQ(r.playlist.count(), 0);
  EXPECT_EQ(r.playlist.FindPath(a), -1);
  const int before = r.opened().size();
  r.controller.next();  // nothing to go to
  EXPECT_EQ(r.opened().size(), before);
}

// The model itself accepts duplicates, and FindPath gives the lowest index. After the first
// removal the copy from index 2 is at 1; after the second only /a.mp3 is left, which does not
// match /A.mp3.
TEST(PlaylistModel, FindPathIsExactAndFirst) {
  PlaylistModel m;
  m.append("/A.mp3", "A.mp3");
  m.append("/a.mp3", "a.mp3");
  m.append("/A.mp3", "A.mp3");
  EXPECT_EQ(m.FindPath("/A.mp3"), 0);
  EXPECT_EQ(m.FindPath("/a.mp3"), 1);
  EXPECT_EQ(m.FindPath("/A"), -1);
  m.removeAt(0);
  EXPECT_EQ(m.FindPath("/A.mp3"), 1);  // the index follows removals
  m.removeAt(1);
  EXPECT_FALSE(m.contains("/A.mp3"));
}

}  // namespace
