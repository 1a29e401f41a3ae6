#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mediainfo/TrackPanel.h"
#include "support/TestMedia.h"

namespace {

QByteArray frames() {
  QByteArray f(417, '\x55');
  f[0] = char(0xFF);
  f[1] = char(0xFB);
  f[2] = char(0x90);
  f[3] = 0;
  return f + f + f;
}

TEST(TrackPanel, FillsTheBoxesAndMapsGenres) {
  QTemporaryDir dir;
  const QString p = dir.filePath("song.mp3");
  QByteArray tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, 5, "Title");
  tag[127] = 17;
  testmedia::writeFile(p, frames() + tag);
  FakeView view;
  TrackPanel panel(view);
  panel.XaudioPlayerNotifyInputName(p, p);
  EXPECT_EQ(view.title, "song.mp3");
  EXPECT_EQ(view.trackName, "song.mp3");
  EXPECT_EQ(panel.eTitle, "Title");
  EXPECT_EQ(panel.eFileName, p);
  EXPECT_EQ(panel.eGenre, "Rock");
  EXPECT_EQ(panel.genreIndex, 17);

  // Saving: the boxes' text, cut to the limits; an exact genre name or 255.
  panel.eTitle = QString(35, 'x');
  panel.eGenre = "rock";
  ASSERT_TRUE(panel.CLBSaveTagClick());
  EXPECT_EQ(panel.info().Title, QString(30, 'x'));
  EXPECT_EQ(panel.info().Genre, 255);
  EXPECT_EQ(panel.eTitle, QString(35, 'x'));  // the boxes keep what was typed
  panel.XaudioPlayerNotifyInputName(p, p);
  EXPECT_EQ(panel.eGenre, "Unknown");
  EXPECT_EQ(panel.genreIndex, 80);

  ASSERT_TRUE(panel.CLBRemoveTagClick());
  for (const QString* box : {&panel.eFileName, &panel.eTitle, &panel.eArtist, &panel.eAlbum, &panel.eYear,
                             &panel.eGenre, &panel.eComments})
    EXPECT_TRUE(box->isEmpty());
  EXPECT_EQ(testmedia::readFile(p), frames());

  // A stream: shown whole; the analysis finds no file.
  panel.XaudioPlayerNotifyInputName("http://radio/live", "http://radio/live");
  EXPECT_EQ(view.title, "http://radio/live");
  EXPECT_EQ(panel.eTitle, "[not found: live]");
  EXPECT_EQ(panel.eArtist, "[notag]");
}

// Genres beyond the 80 named ones (other taggers' extended lists) show
// "Unknown": a save that leaves that box alone keeps the tag's genre, where
// writing "Unknown" as none lost it. A genre the user types is written.
TEST(TrackPanel, AnUnnamedGenreSurvivesASaveThatLeavesItAlone) {
  struct Case {
    uint8_t genre;
    const char* typed;  // null: the box is left as shown
    uint8_t saved;
  } cases[] = {
      {89, nullptr, 89}, {255, nullptr, 255}, {17, nullptr, 17}, {89, "Rock", 17}, {89, "", 255}, {17, "Unknown", 255},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString p = dir.filePath("song.mp3");
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, 5, "Title");
    tag[127] = char(c.genre);
    testmedia::writeFile(p, frames() + tag);
    FakeView view;
    TrackPanel panel(view);
    panel.XaudioPlayerNotifyInputName(p, p);
    panel.eTitle = "Another";
    if (c.typed) panel.eGenre = c.typed;
    ASSERT_TRUE(panel.CLBSaveTagClick());
    const QByteArray written = testmedia::readFile(p);
    EXPECT_EQ(uint8_t(written.back()), c.saved) << int(c.genre) << " " << (c.typed ? c.typed : "(left)");
    EXPECT_EQ(written.mid(written.size() - 125, 7), "Another");
    if (c.typed || c.genre != 89) continue;
    // Typed over and saved, then put back as it was shown: the tag's own.
    panel.eGenre = "Rock";
    ASSERT_TRUE(panel.CLBSaveTagClick());
    panel.eGenre = "Unknown";
    ASSERT_TRUE(panel.CLBSaveTagClick());
    EXPECT_EQ(uint8_t(testmedia::readFile(p).back()), 89);
  }
}

TEST(TrackNameDisplay, ScrollsAndRestoresAfterMessages) {
  TrackNameDisplay d;
  d.OffsetX = 57;
  d.ShowTrackName("A long name");
  int ticks = 0;
  while (d.OffsetX > -300) {
    d.scrollStep(300, 57);
    ++ticks;
  }
  EXPECT_EQ(ticks, (57 + 300) / 2 + 1);
  d.scrollStep(300, 57);
  EXPECT_EQ(d.OffsetX, 57);  // enters again from the right edge

  d.TrackNameScrolling = false;
  d.ShowTrackName("Volume 50%");
  d.scrollStep(300, 57);
  EXPECT_EQ(d.OffsetX, 57);
  EXPECT_EQ(d.SavedTrackName, "A long name");
  d.ShowTrackName(d.SavedTrackName);
  d.TrackNameScrolling = true;
  EXPECT_EQ(d.text, "A long name");
}

}  // namespace
