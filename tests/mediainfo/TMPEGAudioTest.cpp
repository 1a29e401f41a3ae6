/*
 * Tests how MPEG audio files and their ID3v1 tags are read and written, mostly on inputs built
 * from frame() and tag(), joined in memory and put into a temporary folder by Files. SetFileName
 * does the whole load: it looks for a header, confirms it by the one that should follow, and fills
 * the fields compared here, replacing those of the file before. Tests that write therefore set
 * fields after SetFileName, then call WriteTag or RemoveTag. Expected positions and sizes follow
 * from 417-byte frames and the 128-byte tag. The header, table, genre and DOS date tests need no
 * file.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mediainfo/Id3Genres.h"
#include "mediainfo/TMPEGAudio.h"
#include "support/TestMedia.h"

namespace {

// 128 kbit/s, 44100 Hz, MPEG-1 Layer III, no CRC, no padding: 417-byte frames.
constexpr uint32_t kHeader = 0xFFFB9000;

// The length is not worked out from the header, so a caller can make a frame that breaks off early
// or is longer than its header says. It must be at least 4, the bytes the header takes. The filler
// 0x55 has no run of set bits, so it cannot look like a sync word.
QByteArray frame(uint32_t header = kHeader, int length = 417) {
  QByteArray f(length, '\x55');
  // Highest byte first, as in a stream: 0xFFFB9000 becomes FF FB 90 00.
  for (int i = 0; i < 4; ++i) f[i] = char(header >> (24 - 8 * i));
  return f;
}

// Lays out an ID3v1 tag: title at 3, artist at 33, album at 63, year at 93, comment at 97, track
// at 126, genre at 127. Each replace swaps equal lengths, so the tag stays 128 bytes. A title over
// 30 bytes would run into the artist field.
QByteArray tag(const QByteArray& title, uint8_t track, uint8_t genre) {
  QByteArray t(128, '\0');
  t.replace(0, 3, "TAG");
  t.replace(3, title.size(), title);
  t.replace(33, 6, "Artist");
  t.replace(63, 5, "Album");
  t.replace(93, 4, "1999");
  t.replace(97, 7, "Comment");
  t[126] = char(track);
  t[127] = char(genre);
  return t;
}

TEST(TMPEGAudio, DecodesHeaderWords) {
  struct Case {
    uint32_t word;
    bool valid;
    // Version 3 stands for MPEG-2.5. errorProt is the header's bit as it stands, so 1 means no
    // CRC: 0xFFFB gives 1, 0xFFFA gives 0.
    int version, layer, sampleRate, bitRate, mode, errorProt, padding, frameLength;
  } cases[] = {
      {0xFFFB9000, true, 1, 3, 44100, 128, 0, 1, 0, 417},
      {0xFFFB9200, true, 1, 3, 44100, 128, 0, 1, 1, 418},
      {0xFFFAE0C4, true, 1, 3, 44100, 320, 3, 0, 0, 1044},   // CRC, mono, original
      {0xFFFDA440, true, 1, 2, 48000, 192, 1, 1, 0, 576},     // Layer II
      {0xFFFF5000, true, 1, 1, 44100, 160, 0, 1, 0, 172},     // Layer I: (12000 · 160 ÷ 44100) × 4
      {0xFFFF5200, true, 1, 1, 44100, 160, 0, 1, 1, 176},     // a Layer I pad is a four-byte slot
      {0xFFF35000, true, 2, 3, 22050, 64, 0, 1, 0, 208},      // MPEG-2 Layer III: 72000 · 64 ÷ 22050
      {0xFFE37000, true, 3, 3, 11025, 56, 0, 1, 0, 365},      // MPEG-2.5
      {0xFFF5E400, true, 2, 2, 24000, 384, 0, 1, 0, 2304},    // MPEG-2 Layer II: the 144000 formula
      {0xFFFB0000, false, 1, 3, 44100, 0, 0, 1, 0, 0},        // free format
      {0xFFFBF000, false, 1, 3, 44100, 0, 0, 1, 0, 0},        // bit-rate index 15
      {0xFFFB9C00, false, 1, 3, 0, 128, 0, 1, 0, 0},          // sample-rate index 3
      {0xFFEB9000, false, 0, 0, 0, 0, 0, 0, 0, 0},            // version bits 01
      {0xFFF99000, false, 1, 0, 44100, 0, 0, 1, 0, 0},        // layer bits 00
      {0xFFDB9000, false, 0, 0, 0, 0, 0, 0, 0, 0},            // no sync
  };
  // A refused word still leaves what could be decoded: 0xFFFB0000 keeps version 1, layer 3 and
  // 44100 Hz, with bit rate and frame length 0. Without a sync, or with version bits 01, every
  // field compared here stays 0, even the protection bit that is set in 0xFFEB9000.
  for (const Case& c : cases) {
    TMPEGAudio m;
    m.FileLength = 1000000;
    m.FileDate = 1;
    EXPECT_EQ(m.DecodeHeader(c.word), c.valid) << std::hex << c.word;
    EXPECT_EQ(m.Version, c.version) << std::hex << c.word;
    EXPECT_EQ(m.Layer, c.layer) << std::hex << c.word;
    EXPECT_EQ(m.SampleRate, c.sampleRate) << std::hex << c.word;
    EXPECT_EQ(m.BitRate, c.bitRate) << std::hex << c.word;
    EXPECT_EQ(m.Mode, c.mode) << std::hex << c.word;
    EXPECT_EQ(m.ErrorProt, c.errorProt) << std::hex << c.word;
    EXPECT_EQ(m.Padding, bool(c.padding)) << std::hex << c.word;
    EXPECT_EQ(m.FrameLength, c.frameLength) << std::hex << c.word;
  }
  TMPEGAudio m;
  m.FileLength = 1000000;
  m.FileDate = 1;
  m.DecodeHeader(0xFFFAE0C4);
  EXPECT_TRUE(m.Original);
  EXPECT_EQ(m.Duration, 1000000 * 8 / 320000);
  EXPECT_FALSE(m.Copyright);
}

TEST(TMPEGAudio, BitRateTablesRowByRow) {
  const int layerOne[] = {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
  const int layerTwo[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
  const int layerThree1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  const int layerThree2[] = {8, 16, 24, 32, 64, 80, 56, 64, 128, 160, 112, 128, 256, 320};
  for (int v = 1; v <= 3; ++v)
    for (int i = 1; i <= 14; ++i) {
      EXPECT_EQ(TMPEGAudio::bitRateOf(v, 1, i), layerOne[i - 1]);
      EXPECT_EQ(TMPEGAudio::bitRateOf(v, 2, i), layerTwo[i - 1]);
      EXPECT_EQ(TMPEGAudio::bitRateOf(v, 3, i), v == 1 ? layerThree1[i - 1] : layerThree2[i - 1]);
    }
  for (int v = 1; v <= 3; ++v)
    for (int l = 1; l <= 3; ++l) {
      EXPECT_EQ(TMPEGAudio::bitRateOf(v, l, 0), 0);
      EXPECT_EQ(TMPEGAudio::bitRateOf(v, l, 15), 0);
    }
  EXPECT_EQ(TMPEGAudio::sampleRateOf(3, 2), 8000);
  EXPECT_EQ(TMPEGAudio::sampleRateOf(1, 3), 0);
}

// The folder and its files go when this object does, so it has to outlive the use of any path that
// make() returned.
struct Files {
  QTemporaryDir dir;
  QString make(const QString& name, const QByteArray& bytes) {
    const QString p = dir.filePath(name);
    testmedia::writeFile(p, bytes);
    return p;
  }
};

TEST(TMPEGAudio, FrameSearchAndConfirmation) {
  Files f;
  const QByteArray three = frame() + frame() + frame();
  struct Case {
    const char* name;
    QByteArray bytes;
    bool accepted;
    // When no header is confirmed this is the last place where four bytes fit, the file length
    // less 4: lone.mp3 has 417 + 500 = 917 bytes, so 913.
    int headerPos;
    // Three outcomes: the tag's title, the file's own name when the audio is accepted but has no
    // tag, and "[notag]" when nothing is accepted, even if a tag is there, as in shifted.mp3. The
    // last case has it too: 32 kbit/s frames are 104 bytes, and 104 + 24 is just the 128 of a tag.
    const char* title;
  } cases[] = {
      {"at.mp3", three + tag("Word", 1, 17), true, 0, "Word"},
      {"zeros.mp3", QByteArray(417, '\0') + three, true, 417, "zeros.mp3"},
      {"junk.mp3", QByteArray("\xff\x12\xff\xe0", 4) + QByteArray(99, '\x01') + three, true, 103, "junk.mp3"},
      // A header whose next frame is not where its length says.
      // Then no header is confirmed: the search ends at the file's end.
      {"lone.mp3", frame() + QByteArray(500, '\0'), false, 913, "[notag]"},
      {"shifted.mp3", frame() + QByteArray(1, '\0') + frame() + tag("T", 0, 0), false, 959, "[notag]"},
      {"short.mp3", frame(kHeader, 20), false, 16, "[notag]"},
      // A false header that is not confirmed: the search goes on after it.
      {"false first.mp3", frame(kHeader, 100) + three + tag("After", 0, 0), true, 100, "After"},
      {"nothing.mp3", QByteArray(5000, '\x11'), false, 4996, "[notag]"},
      // Accepted but no longer than a tag: the tag is never looked for.
      {"tiny.mp3", frame(0xFFFB1000, 104) + frame(0xFFFB1000, 24), true, 0, "[notag]"},
  };
  for (const Case& c : cases) {
    TMPEGAudio m;
    m.SetFileName(f.make(c.name, c.bytes));
    EXPECT_EQ(m.IsValid(), c.accepted) << c.name;
    EXPECT_EQ(m.HeaderPos, c.headerPos) << c.name;
    EXPECT_EQ(m.Title, c.title) << c.name;
    EXPECT_EQ(m.FileName, f.dir.filePath(c.name)) << c.name;
    EXPECT_EQ(m.FileLength, c.bytes.size()) << c.name;
    EXPECT_NE(m.FileDate, 0) << c.name;
    // The search decodes headers it then rejects, and nothing of them may stay behind: lone.mp3
    // opens with a sound 128 kbit/s header, yet its bit rate must read 0.
    if (!c.accepted) {
      EXPECT_EQ(m.Header, "BAD") << c.name;
      EXPECT_EQ(m.BitRate, 0) << c.name;
    }
  }
}

// An ID3v2 tag at the start: its picture may hold anything, false frame
// headers too; the search starts after it. The playing time counts the
// audio bytes alone.
QByteArray id3v2(const QByteArray& body, bool footer) {
  // The size is stored seven bits to a byte, so no size byte can look like the start of a sync; it
  // leaves out the 10-byte header and the footer. A body of 300240 bytes gives 0, 18, 41, 80 (18 ×
  // 16384 + 41 × 128 + 80). The footer repeats the header with its letters reversed. Explicit
  // lengths are needed because the literals hold NULs.
  QByteArray h("ID3\x04\x00", 5);
  h += char(footer ? 0x10 : 0);
  const int n = int(body.size());
  h += char((n >> 21) & 0x7F);
  h += char((n >> 14) & 0x7F);
  h += char((n >> 7) & 0x7F);
  h += char(n & 0x7F);
  return h + body + (footer ? QByteArray("3DI\x04\x00\x10", 6) + h.mid(6, 4) : QByteArray());
}

TEST(TMPEGAudio, AnId3v2TagIsSkippedAndTheTimeCountsAudioOnly) {
  Files f;
  // A picture of 300 kB made of header words, each confirmed by the next
  // one 417 bytes on (as a real picture's bytes sometimes are).
  QByteArray picture;
  while (picture.size() < 300000) picture += frame();
  QByteArray audio;
  for (int i = 0; i < 200; ++i) audio += frame();  // 83 400 bytes: 5 s at 128 kbit/s
  struct Case {
    const char* name;
    QByteArray bytes;
    // The picture comes to 720 frames, 300240 bytes, so the audio starts at 300250, or at 300260
    // with a footer.
    int headerPos, duration;
  } cases[] = {
      {"v2.mp3", id3v2(picture, false) + audio + tag("Tagged", 1, 2), 10 + int(picture.size()), 5},
      {"v2 footer.mp3", id3v2(picture, true) + audio, 20 + int(picture.size()), 5},
      {"v1 only.mp3", audio + tag("Tagged", 1, 2), 0, 5},
  };
  for (const Case& c : cases) {
    TMPEGAudio m;
    m.SetFileName(f.make(c.name, c.bytes));
    EXPECT_TRUE(m.IsValid()) << c.name;
    EXPECT_EQ(m.HeaderPos, c.headerPos) << c.name;
    EXPECT_EQ(m.Duration, c.duration) << c.name;  // counting the picture would say 23 s
  }
  // A tagged 22.05 kHz MPEG-2 file, made by lame: its tag is shown.
  const QString mp3 = f.dir.filePath("lsf.mp3");
  // The skip leaves the test here, after the cases above have run; a failure among them still
  // counts.
  if (!testmedia::makeMp3(mp3, 4.0, 22050, 1)) GTEST_SKIP() << "sox and lame are needed";
  QFile file(mp3);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(tag("Low Rate", 3, 7));
  // Closed before the load, or the tag could still be in the file's buffer and not yet on disk.
  file.close();
  TMPEGAudio m;
  m.SetFileName(mp3);
  EXPECT_TRUE(m.IsValid());
  EXPECT_EQ(m.Version, 2);
  EXPECT_EQ(m.SampleRate, 22050);
  EXPECT_EQ(m.Title, "Low Rate");
}

TEST(TMPEGAudio, FixturesFromOtherPrograms) {
  SKIP_WITHOUT_FIXTURE(id3, "id3v1.mp3");
  struct Case {
    const char* file;
    bool accepted;
    int headerPos;
    int version, layer;
  } cases[] = {
      {"id3v1.mp3", true, 0, 1, 3},
      {"different_bitrates_modes.mp3", true, 45, 1, 3},
      {"mp1Layer2.mp1", true, 0, 1, 2},
      // The bit-rate table gives MPEG-2 Layer II index 14 as 384 kbit/s, so
      // its frames are never where that length says: no header.
      {"mp2Layer2.mp2", false, 25920 - 4, 0, 0},
      {"mp1Layer1.mp1", true, 0, 1, 1},
      {"mp2Layer1.mp2", true, 0, 2, 1},
      {"garbage_before_header.mp3", true, 141, 2, 3},  // the garbage opens with a header-like word
      {"headerPatternIsNotHeader.mp3", true, 1252, 1, 3},
      {"truncated_frame.mp3", true, 954, 1, 3},  // the file opens in the middle of a frame
  };
  for (const Case& c : cases) {
    TMPEGAudio m;
    m.SetFileName(testmedia::fixture(c.file));
    EXPECT_EQ(m.IsValid(), c.accepted) << c.file;
    EXPECT_EQ(m.HeaderPos, c.headerPos) << c.file;
    EXPECT_EQ(m.Version, c.version) << c.file;
    EXPECT_EQ(m.Layer, c.layer) << c.file;
  }
  TMPEGAudio m;
  m.SetFileName(id3);
  EXPECT_EQ(m.Header, "TAG");
  EXPECT_EQ(m.Title, "Title");
  EXPECT_EQ(m.Artist, "Artist");
  EXPECT_EQ(m.Year, "2017");
  // A copy without write permission is read-only.
  QTemporaryDir dir;
  const QString copy = dir.filePath("id3v1.mp3");
  ASSERT_TRUE(QFile::copy(id3, copy));
  ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  // The same object is loaded again, so this also shows that the attributes are read afresh for
  // each file.
  m.SetFileName(copy);
  EXPECT_EQ(m.FileAttr & TMPEGAudio::faReadOnly, TMPEGAudio::faReadOnly);
}

TEST(TMPEGAudio, ReadsTagFieldsByTheLayout) {
  Files f;
  QByteArray t = tag("", 7, 80);
  // Leading spaces belong to the title; only the padding after it is dropped.
  t.replace(3, 30, QByteArray("  Word").leftJustified(30, ' '));
  t.replace(93, 4, QByteArray(4, '\0'));
  t.replace(97, 30, QByteArray(30, 'c'));  // 29 c's survive: byte 126 is the track
  t[126] = 7;
  // Text is Latin-1 and ends at the first NUL, so "junk" must not show. The year differs: its four
  // NULs come back as four characters.
  t.replace(33, 30, QByteArray("caf\xe9\0junk", 9).leftJustified(30, '\0'));
  TMPEGAudio m;
  m.SetFileName(f.make("t.mp3", frame() + frame() + t));
  EXPECT_EQ(m.Title, "  Word");
  EXPECT_EQ(m.Artist, QString::fromLatin1("caf\xe9"));
  EXPECT_EQ(m.Year, QString(4, QChar(0)));
  // The comment is read as all 30 bytes from 97 to 126, so its last character is the track number
  // as well.
  EXPECT_EQ(m.Comment, QString(29, 'c') + QChar(7));
  EXPECT_EQ(m.Track, 7);
  EXPECT_EQ(m.Genre, 80);

  // The mark is matched by case. Header "BAD" here means only that there is no tag; the audio is
  // accepted, so the title falls back to the file name.
  QByteArray lower = tag("x", 0, 0);
  lower.replace(0, 3, "tag");
  m.SetFileName(f.make("l.mp3", frame() + frame() + lower));
  EXPECT_EQ(m.Header, "BAD");
  EXPECT_EQ(m.Title, "l.mp3");
}

TEST(TMPEGAudio, WritesReadsAndRemovesOneTag) {
  Files f;
  const QByteArray audio = frame() + frame() + frame();
  const QString p = f.make("w.mp3", audio);
  TMPEGAudio m;
  m.SetFileName(p);
  m.Title = QString(35, 't').left(30);
  m.SetArtist(QString::fromLatin1("Bj\xf6rk and a name that is far too long"));
  m.SetAlbum("Album");
  m.SetYear("19999");
  m.SetComment("Comment");
  m.SetGenre(uint8_t(Id3Genres::number("Rock")));
  ASSERT_TRUE(m.WriteTag());
  EXPECT_EQ(QFileInfo(p).size(), audio.size() + 128);
  EXPECT_EQ(m.Header, "TAG");
  EXPECT_EQ(m.Title, QString(30, 't'));
  // Thirty characters, the ö counted as one: the field holds one Latin-1 byte for it, not the two
  // of UTF-8.
  EXPECT_EQ(m.Artist, QString::fromLatin1("Bj\xf6rk and a name that is far t"));
  EXPECT_EQ(m.Year, "1999");
  EXPECT_EQ(m.Genre, 17);

  m.SetAlbum("Second");
  ASSERT_TRUE(m.WriteTag());  // a second write replaces the tag: still one
  const QByteArray bytes = testmedia::readFile(p);
  EXPECT_EQ(bytes.size(), audio.size() + 128);
  EXPECT_EQ(bytes.left(audio.size()), audio);
  // Neither the filler nor the field texts hold "TAG", so the count is the number of tags.
  EXPECT_EQ(bytes.count("TAG"), 1);
  EXPECT_EQ(m.Album, "Second");

  ASSERT_TRUE(m.RemoveTag());
  EXPECT_EQ(testmedia::readFile(p), audio);
  EXPECT_EQ(m.Header, "BAD");
  ASSERT_TRUE(m.RemoveTag());  // nothing to remove: unchanged
  EXPECT_EQ(testmedia::readFile(p), audio);

  const QString small = f.make("s.mp3", tag("x", 0, 0));  // 128 bytes: never cut
  m.SetFileName(small);
  ASSERT_TRUE(m.RemoveTag());
  EXPECT_EQ(QFileInfo(small).size(), 128);

  // A name that is not a file: nothing happens, the fields stay as set.
  m.SetFileName(f.dir.filePath("gone.mp3"));
  m.SetArtist("kept");
  // True says that nothing failed, not that a tag was written.
  EXPECT_TRUE(m.WriteTag());
  EXPECT_FALSE(QFile::exists(f.dir.filePath("gone.mp3")));
}

TEST(TMPEGAudio, ReadOnlyFilesStayReadOnly) {
  Files f;
  const QByteArray audio = frame() + frame() + frame();
  const QString p = f.make("ro.mp3", audio);
  ::chmod(p.toLocal8Bit().constData(), 0444);
  TMPEGAudio m;
  // The permissions are changed before this call because FileAttr is filled by it.
  m.SetFileName(p);
  EXPECT_TRUE(m.IsValid());
  EXPECT_EQ(m.FileAttr, TMPEGAudio::faArchive | TMPEGAudio::faReadOnly);
  m.SetArtist("A");
  ASSERT_TRUE(m.WriteTag());
  EXPECT_EQ(m.Artist, "A");
  struct stat st {};
  ::stat(p.toLocal8Bit().constData(), &st);
  // The write succeeded on a file without write permission, so whatever access it needed must be
  // given back afterwards, with the mode exactly as before.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_TRUE(m.RemoveTag());
  ::stat(p.toLocal8Bit().constData(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(testmedia::readFile(p), audio);

  const QString hidden = f.make(".hidden.mp3", audio);
  m.SetFileName(hidden);
  EXPECT_EQ(m.FileAttr, TMPEGAudio::faArchive | TMPEGAudio::faHidden);
}

TEST(TMPEGAudio, AFailedWriteLeavesTheFileAsItWas) {
  Files f;
  const QByteArray audio = frame() + frame() + frame();
  const QString p = f.make("full.mp3", audio);
  TMPEGAudio m;
  m.SetFileName(p);
  m.SetArtist("Never");
  // The file may not grow: the appended tag fails as on a full disk.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write return an error instead.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old;
  // Only the soft limit is lowered, to the file's present 1251 bytes, so it can be raised again
  // without privileges.
  limit.rlim_cur = rlim_t(audio.size());
  ::setrlimit(RLIMIT_FSIZE, &limit);
  QString error;
  // The result is kept and checked after the limit and the handler are restored; an ASSERT here
  // could return early and leave later tests unable to write larger files.
  const bool ok = m.WriteTag(&error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(error.contains("full.mp3")) << error.toStdString();
  EXPECT_EQ(testmedia::readFile(p), audio);
}

TEST(TMPEGAudio, BadInputGivesResetValues) {
  Files f;
  // Up to five bytes, the reset values stay and FileLength is 0, whereas the 20-byte short.mp3
  // above reports its size. The name is kept all the same.
  for (int n = 0; n <= 5; ++n) {
    TMPEGAudio m;
    m.SetFileName(f.make(QString("n%1.mp3").arg(n), QByteArray(n, '\xff')));
    EXPECT_EQ(m.Title, "[notag]");
    EXPECT_EQ(m.FileLength, 0);
    EXPECT_EQ(m.FileName, f.dir.filePath(QString("n%1.mp3").arg(n)));
  }
  TMPEGAudio m;
  m.SetFileName(f.dir.path());
  EXPECT_TRUE(m.Title.startsWith("[not found: "));
  // Only the part after the last slash goes into the title.
  m.SetFileName("http://radio.example/a/very/long/stream/name.mp3");
  EXPECT_EQ(m.Title, "[not found: name.mp3]");
  EXPECT_EQ(m.Artist, "[notag]");

  // Opening a FIFO to read waits for a writer, and none comes here: a load that opened it that way
  // would hang the run, not fail a check. It exists, so the title is not "[not found: ...]".
  const QString fifo = f.dir.filePath("fifo.mp3");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  m.SetFileName(fifo);  // must not block
  EXPECT_EQ(m.Title, "[notag]");
  EXPECT_EQ(m.FileLength, 0);

  // A huge file of zeros has no frame and is searched through.
  const QString sparse = f.dir.filePath("sparse.mp3");
  {
    QFile s(sparse);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing the zeros. The cast comes before the shift because
    // 2 << 30 does not fit an int.
    ASSERT_TRUE(s.resize(qint64(2) << 30));
  }
  m.SetFileName(sparse);
  EXPECT_FALSE(m.IsValid());
  EXPECT_EQ(m.Title, "[notag]");
  // The file has 2147483648 bytes, one more than the field can hold, so the length stops at the
  // maximum and does not turn negative.
  EXPECT_EQ(m.FileLength, INT32_MAX);
}

TEST(Id3Genres, NamesBothWays) {
  ASSERT_EQ(Id3Genres::names().size(), 80);
  // The spellings are compared letter by letter, odd ones such as "Psychadelic" included. Numbers
  // outside 0 to 79 give "Unknown".
  const std::pair<int, const char*> known[] = {{0, "Blues"},       {17, "Rock"},         {29, "Jazz+Funk"},
                                               {40, "AlternRock"}, {62, "Pop/Funk"},     {67, "Psychadelic"},
                                               {78, "Rock & Roll"}, {79, "Hard Rock"},   {80, "Unknown"},
                                               {255, "Unknown"},   {-1, "Unknown"}};
  for (const auto& [n, name] : known) EXPECT_EQ(Id3Genres::name(n), name) << n;
  EXPECT_EQ(Id3Genres::number("Rock"), 17);
  // Names are matched by case, and 255 is the answer for any that is not in the list.
  EXPECT_EQ(Id3Genres::number("rock"), 255);
  EXPECT_EQ(Id3Genres::number("Unknown"), 255);
  EXPECT_EQ(Id3Genres::number(""), 255);
  // This holds only while no name stands in the list twice, since a repeat would give one number
  // for both.
  for (int i = 0; i < 80; ++i) EXPECT_EQ(Id3Genres::number(Id3Genres::name(i)), i);
}

TEST(TMPEGAudio, DosDateTime) {
  // DOS time counts in steps of two seconds: 41 is stored as 20 and comes back as 40.
  const QDateTime t(QDate(2001, 9, 9), QTime(1, 46, 41));
  const int32_t packed = TMPEGAudio::dosDateTime(t);
  EXPECT_EQ(TMPEGAudio::fromDosDateTime(packed), QDateTime(QDate(2001, 9, 9), QTime(1, 46, 40)));
  // Before 1980 there is no DOS date; such files are still dated.
  EXPECT_EQ(TMPEGAudio::fromDosDateTime(TMPEGAudio::dosDateTime(QDateTime::fromSecsSinceEpoch(1))),
            QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
  // Month and day count from 1, so even midnight on the first DOS day packs to a value other than
  // 0.
  EXPECT_NE(TMPEGAudio::dosDateTime(QDateTime::fromSecsSinceEpoch(1)), 0);
}

}  // namespace
