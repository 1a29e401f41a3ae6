/*
 * Runs the media info tool on a tiny handmade MP3 and a missing file, then checks field names,
 * their order, some values and the exit code. A second run with only the good file must exit with
 * 0.
 */
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestMedia.h"

namespace {

TEST(KorvoMediaInfo, PrintsEveryFieldInOrderForEachFile) {
  QTemporaryDir dir;
  QByteArray frame(417, '\x55');
  // An MPEG-1 Layer III header for 128 kbit/s at 44100 Hz without padding: 144 * 128000 / 44100
  // gives 417 whole bytes, the size of the array and the FrameLength expected below.
  frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = 0;
  QByteArray tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, 4, "Song");
  testmedia::writeFile(dir.filePath("a.mp3"), frame + frame + tag);

  QProcess p;
  p.start(KORVO_MEDIAINFO, {dir.filePath("a.mp3"), dir.filePath("missing.mp3")});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 1);  // one file does not exist
  const QList<QByteArray> blocks = p.readAllStandardOutput().split('\n');
  QStringList names;
  for (const QByteArray& l : blocks) {
    // The blank line ends the first file's block, so only its names are collected.
    if (l.isEmpty()) break;
    names << QString::fromUtf8(l.left(l.indexOf('=')));
  }
  EXPECT_EQ(names, QStringList({"Header", "Title", "Artist", "Album", "Year", "Comment", "Genre", "Track", "Duration",
                                "FileLength", "Version", "Layer", "SampleRate", "BitRate", "Mode", "Copyright",
                                "Original", "ErrorProt", "Padding", "FrameLength", "FileName", "FileDate", "FileAttr",
                                "VolumeLabel", "FileDateTime", "HeaderPos"}));
  EXPECT_TRUE(blocks.contains("Title=Song"));
  EXPECT_TRUE(blocks.contains("FrameLength=417"));
  EXPECT_TRUE(blocks.contains("Title=[not found: missing.mp3]"));
  const qsizetype blank = blocks.indexOf("");
  EXPECT_EQ(blocks.value(blank + 1), "Header=BAD");  // the second file follows a blank line

  p.start(KORVO_MEDIAINFO, {dir.filePath("a.mp3")});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0);
  const QByteArray out = p.readAllStandardOutput();
  // 13 is the length of "FileDateTime=", and 19 characters hold a date and time like
  // 2001-02-03T04:05:06.
  const qsizetype at = out.indexOf("FileDateTime=") + 13;
  EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(out.mid(at, 19)), Qt::ISODate).isValid());
}

}  // namespace
