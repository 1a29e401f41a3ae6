/*
 * Checks that the engine table and what is built from it agree. The first test collects the
 * extensions twice, from the text of the open dialog's filter and from the table's rows, then
 * compares the two sets with each other and with the folder scan's list. The second runs fixed
 * paths and stream addresses through the path queries, then checks a few rules looked up by engine
 * kind.
 */
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "playback/EngineRegistry.h"
#include "support/TestMedia.h"

namespace {

// The globs of one "Caption (*.a *.b)" group of a dialog filter.
QSet<QString> globsOf(const QString& group) {
  // Takes the first pair of parentheses, so a caption with its own pair would be read instead of
  // the globs. Without a match captured(1) is empty and so is the set.
  const QRegularExpressionMatch m = QRegularExpression(R"(\(([^)]*)\))").match(group);
  QSet<QString> out;
  for (const QString& g : m.captured(1).split(' ', Qt::SkipEmptyParts)) out.insert(g.mid(1));  // "*.mp3" → ".mp3"
  return out;
}

TEST(EngineRegistry, TheDialogsAndTheFolderScanDeriveFromTheRows) {
  const QStringList groups = EngineRegistry::openDialogFilter().split(";;");
  // Asserted because groups[0] and groups[1] are indexed below; the third group is the least that
  // leaves mid(2) something to check.
  ASSERT_GE(groups.size(), 3);
  ASSERT_TRUE(groups[0].startsWith("All Supported Types ("));
  const QSet<QString> all = globsOf(groups[0]);
  EXPECT_EQ(groups[1], EngineRegistry::playlistFilter());
  EXPECT_EQ(globsOf(groups[1]), QSet<QString>({".m3u", ".pls"}));

  QSet<QString> inGroups, inRows;
  for (const QString& g : groups.mid(2)) {
    const QSet<QString> exts = globsOf(g);
    // Must come before the union, or the group would always meet its own extensions.
    EXPECT_FALSE(exts.intersects(inGroups)) << g.toStdString() << ": an extension in two groups";
    inGroups += exts;
  }
  for (const EngineDescription& d : EngineRegistry::all()) {
    EXPECT_FALSE(d.name.isEmpty());
    EXPECT_EQ(EngineRegistry::nameOf(d.kind), d.name);
    QSet<QString> filtered;
    for (const EngineDescription::Filter& f : d.filters) filtered += QSet<QString>(f.extensions.begin(), f.extensions.end());
    // Compared as sets: order and repeats within a row don't matter, only that its filters cover
    // exactly its extensions.
    EXPECT_EQ(filtered, QSet<QString>(d.extensions.begin(), d.extensions.end())) << d.name.toStdString();
    for (const QString& e : d.extensions) {
      EXPECT_FALSE(inRows.contains(e)) << e.toStdString() << " belongs to two engines";
      inRows.insert(e);
      // Any case, any folder, a dotted folder name before it.
      for (const QString& path : {"/music/a.b/song" + e, "/music/SONG" + e.toUpper()}) {
        const EngineDescription* row = EngineRegistry::EngineTable(path);
        // Asserted, since the next line dereferences row.
        ASSERT_NE(row, nullptr) << path.toStdString();
        EXPECT_EQ(row->kind, d.kind) << path.toStdString();
        EXPECT_TRUE(EngineRegistry::IsSupportedMedia(path)) << path.toStdString();
      }
    }
  }
  // Fails both ways: for an extension the dialog leaves out and for one it offers that no row has.
  EXPECT_EQ(inGroups, inRows);
  EXPECT_EQ(all, inRows + QSet<QString>({".m3u", ".pls"}));
  const QStringList scanned = EngineRegistry::mediaExtensions();
  // Playlists are in the dialog's first group but must not be in the scan's list.
  EXPECT_EQ(QSet<QString>(scanned.begin(), scanned.end()), inRows);
}

TEST(EngineRegistry, StreamsPlaylistsAndUnknownItems) {
  struct Case {
    QString path;
    EngineKind kind;  // None: no engine
    bool supported, stream, exactStream, playlist;
    QString shown, extension;
  } cases[] = {
      {"http://radio/live", EngineKind::Mpeg, false, true, true, false, "http://radio/live", ".mp3"},
      {"HTTP://Radio/list.pls", EngineKind::Mpeg, false, true, false, false, "HTTP://Radio/list.pls", ".mp3"},
      {"https://radio.example/live.aac", EngineKind::Mpeg, false, true, true, false, "https://radio.example/live.aac", ".mp3"},
      {"/music/list.PLS", EngineKind::None, false, false, false, true, "list.PLS", ".pls"},
      {"/music/list.m3u", EngineKind::None, false, false, false, true, "list.m3u", ".m3u"},
      {"/music/tune.ogg", EngineKind::None, false, false, false, false, "tune.ogg", ".ogg"},
      {"/music/noextension", EngineKind::None, false, false, false, false, "noextension", ""},
      {"/music.d/Track01.cda", EngineKind::CdPlayer, true, false, false, false, "Track01.cda", ".cda"},
      {"", EngineKind::None, false, false, false, false, "", ""},
  };
  for (const Case& c : cases) {
    const EngineDescription* row = EngineRegistry::EngineTable(c.path);
    EXPECT_EQ(row ? row->kind : EngineKind::None, c.kind) << c.path.toStdString();
    EXPECT_EQ(EngineRegistry::IsSupportedMedia(c.path), c.supported) << c.path.toStdString();
    EXPECT_EQ(EngineRegistry::isStream(c.path), c.stream) << c.path.toStdString();
    EXPECT_EQ(EngineRegistry::isStreamExactCase(c.path), c.exactStream) << c.path.toStdString();
    EXPECT_EQ(EngineRegistry::isPlaylistFile(c.path), c.playlist) << c.path.toStdString();
    EXPECT_EQ(EngineRegistry::displayName(c.path), c.shown) << c.path.toStdString();
    // The extension is lower-cased while the shown name keeps its case: "/music/list.PLS" gives
    // ".pls" and "list.PLS". A stream gives ".mp3" whatever its address ends in, even ".aac".
    EXPECT_EQ(EngineRegistry::extensionOf(c.path), c.extension) << c.path.toStdString();
  }
  // The per-kind rules the controller reads.
  EXPECT_TRUE(EngineRegistry::describe(EngineKind::Vqf).stopsAgainBeforeStart);
  EXPECT_FALSE(EngineRegistry::describe(EngineKind::Vqf).seekable);
  // The lines SelectMixerLine chooses.
  EXPECT_EQ(EngineRegistry::lineFor(EngineKind::MediaPlayer, ".wav"), MixerLine::WaveOut);
  // Same engine as the line above, another mixer line: the extension decides here, not the kind
  // alone.
  EXPECT_EQ(EngineRegistry::lineFor(EngineKind::MediaPlayer, ".mid"), MixerLine::Midi);
  EXPECT_EQ(EngineRegistry::lineFor(EngineKind::CdPlayer, ".cda"), MixerLine::CdAudio);
  EXPECT_EQ(EngineRegistry::lineFor(EngineKind::Mpeg, ".mp3"), MixerLine::WaveOut);
  // With no engine and no extension there is still a line, WaveOut.
  EXPECT_EQ(EngineRegistry::lineFor(EngineKind::None, ""), MixerLine::WaveOut);
}

}  // namespace
