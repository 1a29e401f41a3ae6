/*
 * Checks IniFile against small files in a temporary folder. Each test puts exact bytes on disk,
 * opens an IniFile on that path, and then looks at the outcome through the same object, a fresh
 * one or the raw bytes. Reads have to fall back to the caller's default when a section, key or
 * number is absent or malformed. Writes have to leave unrelated bytes alone, and leave the old
 * file in place when they fail.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "support/TestMedia.h"

namespace {

struct ReadCase {
  const char* text;
  const char* section;
  const char* key;
  const char* expected;
};

// "<default>" marks a key that was not found, which keeps it apart from a key with an empty value:
// "k=" gives "", while a section holding just "other=1" gives "<default>".
TEST(IniFile, ReadsWithProfileSemantics) {
  const ReadCase cases[] = {
      {"[Properties]\nSkin=Blue\n", "Properties", "Skin", "Blue"},
      {"[properties]\nSKIN=Blue\n", "PROPERTIES", "skin", "Blue"},        // names match without case
      {"  [ Properties ]  \n  Skin  =   Blue  \n", "Properties", "Skin", "Blue"},  // blanks ignored
      {"[A]\r\nk=1\r\n[B]\rk=2\r", "B", "k", "2"},                     // CR, LF and CRLF
      {"[A]\nk=first\n[A]\nk=second\n", "A", "k", "first"},            // first doubled section wins
      {"[A]\nk=first\nk=second\n", "A", "k", "first"},                 // first doubled key wins
      {"[A]\nk=a=b\n", "A", "k", "a=b"},                               // only the first '=' splits
      {"[A]\nk=\n", "A", "k", ""},
      {"k=outside\n[A]\n", "A", "k", "<default>"},                     // keys before any section
      {"[A]\nother=1\n", "A", "k", "<default>"},
      {"[A\nk=1\n", "A", "k", "<default>"},                            // broken section line
      {"\x01\x02\xff\xfe[A]garbage\n[A]\nk=ok\n", "A", "k", "ok"},
  };
  QTemporaryDir dir;
  for (const ReadCase& c : cases) {
    const QString path = dir.filePath("t.ini");
    testmedia::writeFile(path, c.text);
    IniFile ini(path);
    EXPECT_EQ(ini.readString(c.section, c.key, "<default>").toStdString(), c.expected) << c.text;
  }
}

// Most defaults differ from the stored value, so a wrong fallback shows: "f=0" is read with
// default true and must still give false. "4x" gives 9, not 4, because a number has to parse as a
// whole.
TEST(IniFile, NumbersAndBooleans) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.ini");
  testmedia::writeFile(path, "[A]\nn=42\nneg=-7\nbad=4x\nt=5\nf=0\nword=yes\nblank=\n");
  IniFile ini(path);
  EXPECT_EQ(ini.readInteger("A", "n", 0), 42);
  EXPECT_EQ(ini.readInteger("A", "neg", 0), -7);
  EXPECT_EQ(ini.readInteger("A", "bad", 9), 9);
  EXPECT_EQ(ini.readInteger("A", "missing", 9), 9);
  EXPECT_TRUE(ini.readBool("A", "t", false));  // any number but 0 is true
  EXPECT_FALSE(ini.readBool("A", "f", true));
  EXPECT_TRUE(ini.readBool("A", "word", true));  // not a number: the default
  EXPECT_FALSE(ini.readBool("A", "blank", false));
}

TEST(IniFile, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("none.ini");
  IniFile ini(path);
  EXPECT_EQ(ini.readString("A", "k", "d"), "d");
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(ini.writeString("A", "k", "v"));
  // A second IniFile has to find the value on disk, not in the first one's memory.
  EXPECT_EQ(IniFile(path).readString("A", "k", "d"), "v");
}

TEST(IniFile, WritesKeepTheRestOfTheFileVerbatim) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.ini");
  const QByteArray garbage = "\xff\xfe junk \x01\n";
  testmedia::writeFile(path, "; comment\n" + garbage + "[A]\nx=1\n\n[B]\ny=2\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("a", "X", "10"));  // replaces in place, whatever the case
  ASSERT_TRUE(ini.writeString("A", "new", "n"));  // appended to its section, before the blank
  ASSERT_TRUE(ini.writeString("C", "z", "3"));    // new section at the end
  // Raw bytes are compared because a read through IniFile could not show a changed comment or junk
  // line. The key takes the caller's spelling (x=1 becomes X=10), while the header stays [A]
  // though "a" was asked for.
  EXPECT_EQ(testmedia::readFile(path),
            "; comment\n" + garbage + "[A]\nX=10\nnew=n\n\n[B]\ny=2\n\n[C]\nz=3\n");
}

TEST(IniFile, AValueCannotInjectKeys) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.ini");
  IniFile ini(path);
  // The value ends at its first line break. Written whole, its tail would be read back as a
  // [Properties] section with a Skin key.
  ini.writeString("FileToPlay", "Song", "a.mp3\n[Properties]\nSkin=../../etc");
  IniFile again(path);
  EXPECT_EQ(again.readString("FileToPlay", "Song", ""), "a.mp3");
  EXPECT_FALSE(again.sectionExists("Properties"));
}

TEST(IniFile, WriteFailureIsReportedAndKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString sub = dir.filePath("ro");
  QDir().mkpath(sub);
  const QString path = sub + "/t.ini";
  testmedia::writeFile(path, "[A]\nk=old\n");
  // The folder is locked, not the file, since a save that replaces the file whole must first
  // create a temporary one beside it.
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
  // Root can write here despite the modes, so the failure could not be provoked.
  if (QFile(sub + "/probe").open(QIODevice::WriteOnly)) GTEST_SKIP() << "running with rights that ignore modes";
  IniFile ini(path);
  EXPECT_FALSE(ini.writeString("A", "k", "new"));
  EXPECT_EQ(testmedia::readFile(path), "[A]\nk=old\n");
  // QTemporaryDir needs the write permission back to delete what is inside.
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What cannot be an INI file is said (and can be moved aside); a file
// with some garbage in it but settings too is read as it is.
TEST(IniFile, UnreadableFilesAreToldFromDamagedOnes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.ini");
  QByteArray utf16;
  // Little-endian UTF-16 without a byte order mark: '[' becomes 5B 00.
  for (const char c : QByteArray("[Properties]\nX=1\n")) utf16 += QByteArray(1, c) + '\0';
  QByteArray binary(4096, '\0');
  // Every seventh byte is NUL and the others run from 0x80 to 0xE3, so there is no line break,
  // bracket or '=' until a later row appends a real section.
  for (int i = 0; i < binary.size(); ++i) binary[i] = i % 7 == 0 ? '\0' : char(0x80 + i % 100);
  struct Case {
    QByteArray bytes;
    qint64 size;  // made this long with zeros, when more
    const char* says;
  } cases[] = {{"[A]\nx=1\n", IniFile::kMaxFileBytes + 1, "larger than 16 MB"},
               {QByteArray("\xfe\xff\0[\0A\0]", 8), 0, "UTF-16"},
               {utf16, 0, "UTF-16"},
               {binary, 0, "not a text file"},
               {binary + "\n[Properties]\nX=1\n", 0, ""},
               {"", 0, ""}};
  for (const Case& c : cases) {
    testmedia::writeFile(path, c.bytes);
    if (c.size > c.bytes.size()) {
      ASSERT_TRUE(QFile(path).resize(c.size));
    }
    IniFile ini(path);
    EXPECT_TRUE(ini.unreadable().contains(c.says)) << c.says << ": " << ini.unreadable().toStdString();
    // An empty text means the file counts as readable. This check decides those rows, as
    // contains("") is true for any message.
    EXPECT_EQ(ini.unreadable().isEmpty(), !*c.says) << c.says;
    // Succeeds for readable files too, but then moves nothing.
    ASSERT_TRUE(ini.keepUnreadableAside());
    EXPECT_EQ(QFile::exists(path + ".bad"), bool(*c.says)) << c.says;
    QFile::remove(path + ".bad");
  }
}

TEST(IniFile, CorruptFilesGiveDefaultsWithoutCrashing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.ini");
  QByteArray binary(1 << 20, '\0');
  // 7919 is odd, so the low byte takes all 256 values in every 256 bytes, line breaks and brackets
  // included.
  for (int i = 0; i < binary.size(); ++i) binary[i] = char((i * 7919) & 0xFF);
  const QByteArray endless = "[Properties]\nPlayerMode=" + QByteArray(4 << 20, 'x');
  for (const QByteArray& content : {binary, endless, QByteArray("[[[[]]]]==\n=\n[\n]")}) {
    testmedia::writeFile(path, content);
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Properties", "X", 5), 5);
    EXPECT_TRUE(ini.writeInteger("Properties", "X", 7));
    // The endless line has no line break at its end, so X=7 must start a line of its own; glued to
    // PlayerMode's value, it would read back as 5.
    EXPECT_EQ(IniFile(path).readInteger("Properties", "X", 5), 7);
  }
}

}  // namespace
