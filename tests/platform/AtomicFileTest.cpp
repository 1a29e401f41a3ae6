#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "playlist/PlaylistFile.h"
#include "support/TestMedia.h"

namespace {

// Writes the first 100 bytes of each call, then says the disk is full.
ssize_t fullAfter100(int fd, const void* data, size_t size) {
  static thread_local size_t written = 0;
  if (written >= 100) {
    written = 0;
    errno = ENOSPC;
    return -1;
  }
  const size_t n = std::min(size, 100 - written);
  written += n;
  return ::write(fd, data, n);
}

struct Injected {
  Injected() { AtomicFile::setWriterForTests(fullAfter100); }
  ~Injected() { AtomicFile::setWriterForTests(nullptr); }
};

QByteArray big(int n) { return QByteArray(n, 'x'); }

TEST(AtomicFile, ReplacesWholeAndKeepsThePermissions) {
  QTemporaryDir dir;
  const QString p = dir.filePath("a.txt");
  QString error;
  ASSERT_TRUE(AtomicFile::write(p, "one", &error)) << error.toStdString();
  QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(AtomicFile::write(p, "two", &error));
  EXPECT_EQ(testmedia::readFile(p), "two");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.txt"}));  // no temporary left
  EXPECT_FALSE(AtomicFile::write(dir.filePath("no/such/folder/a.txt"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
}

// A failed save returns false and the old bytes survive, for the raw
// writer and for the settings file and playlists that use it.
TEST(AtomicFile, AFullDiskKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain"), list = dir.filePath("korvopl.m3u"), ini = dir.filePath("Korvo.ini");
  QStringList tenThousand;
  for (int i = 0; i < 10000; ++i) tenThousand << QString("/music/%1.mp3").arg(i);
  ASSERT_TRUE(AtomicFile::write(plain, "old"));
  ASSERT_TRUE(PlaylistFile::write(list, tenThousand, nullptr));
  IniFile settings(ini);
  ASSERT_TRUE(settings.writeString("Properties", "Skin", "Blue"));
  const QByteArray oldList = testmedia::readFile(list), oldIni = testmedia::readFile(ini);

  Injected full;
  QString error;
  EXPECT_FALSE(AtomicFile::write(plain, big(5000), &error));
  EXPECT_TRUE(error.contains("No space")) << error.toStdString();
  EXPECT_FALSE(PlaylistFile::write(list, tenThousand + QStringList{"/music/new.mp3"}, &error));
  EXPECT_FALSE(settings.writeString("Properties", "Comment", QString(500, 'c')));
  EXPECT_FALSE(settings.lastError().isEmpty());
  EXPECT_EQ(testmedia::readFile(plain), "old");
  EXPECT_EQ(testmedia::readFile(list), oldList);
  EXPECT_EQ(testmedia::readFile(ini), oldIni);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// The same on a real full file system: a tmpfs of 16 KiB (as root only).
TEST(AtomicFile, ARealFullFileSystemKeepsTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  QTemporaryDir dir;
  const QByteArray mnt = QFile::encodeName(dir.path());
  if (::mount("tmpfs", mnt.constData(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "no tmpfs here";
  const QString p = dir.filePath("korvopl.m3u");
  ASSERT_TRUE(AtomicFile::write(p, big(6000)));
  QString error;
  EXPECT_FALSE(AtomicFile::write(p, big(12000), &error));
  EXPECT_EQ(testmedia::readFile(p), big(6000));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"korvopl.m3u"}));
  ::umount(mnt.constData());
}

}  // namespace

#include "platform/FileNames.h"

namespace {

// Names that are not UTF-8 (from older systems, other disks) come back as
// the very bytes they were, and name the file they named.
// The temporary files of saves a kill cut short, and of launches that are
// gone, are removed at start; nothing else is, however alike its name.
TEST(AtomicFile, LeftoversOfCutShortSavesAreRemoved) {
  QTemporaryDir dir;
  const QString d = dir.path() + "/";
  const QStringList leftovers{"Korvo.ini.a1B2c3", "korvopl.m3u.XyZ123", "KorvoMixer.ini.000000",
                              "songtoplay.ini.launch-999999999"};
  const QStringList kept{"Korvo.ini", "song.mp3.a1B2c3", "Korvo.ini.bad", "Korvo.ini.a1B2c", "notes.ini.a1B2c3d",
                         QString("songtoplay.ini.launch-%1").arg(::getpid())};
  for (const QString& n : leftovers + kept) testmedia::writeFile(d + n, "x");
  EXPECT_EQ(AtomicFile::removeLeftovers(d), leftovers.size());
  for (const QString& n : leftovers) EXPECT_FALSE(QFile::exists(d + n)) << n.toStdString();
  for (const QString& n : kept) EXPECT_TRUE(QFile::exists(d + n)) << n.toStdString();
}

TEST(FileNames, EveryByteSequenceRoundTrips) {
  const QByteArray cases[] = {
      "/plain/ascii.mp3",          "/m/\xc3\xa9t\xc3\xa9.mp3",  "/m/caf\xe9.mp3",   "/m/\xff\xfe\x80.mp3",
      "/m/emoji\xf0\x9f\x8e\xb5.mp3", "/m/overlong\xc0\xaf.mp3", "/m/surrogate\xed\xa0\x80.mp3",
      "/m/cut\xe2\x82",            "",
  };
  for (const QByteArray& c : cases) EXPECT_EQ(FileNames::encode(FileNames::decode(c)), c) << c.toHex().constData();
  EXPECT_EQ(FileNames::decode("/m/\xc3\xa9.mp3"), QString::fromUtf8("/m/\xc3\xa9.mp3"));  // valid UTF-8 reads as text

  QTemporaryDir dir;
  const QByteArray odd = QFile::encodeName(dir.path()) + "/caf\xe9 \xff.mp3";
  const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const QStringList names = FileNames::filesIn(dir.path());
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(FileNames::isFile(dir.path() + "/" + names[0]));
  EXPECT_EQ(FileNames::encode(dir.path() + "/" + names[0]), odd);
  // Written into a playlist and read back, it still names the file.
  const QString list = dir.filePath("l.m3u");
  ASSERT_TRUE(PlaylistFile::write(list, {dir.path() + "/" + names[0]}, nullptr));
  EXPECT_TRUE(testmedia::readFile(list).startsWith(odd));
  EXPECT_TRUE(FileNames::exists(PlaylistFile::read(list).entries.value(0)));
  ::unlink(odd.constData());  // Qt could not name it to remove it
}

// A copy under a new name: the same bytes and permissions; a name already
// taken keeps its file; nothing appears when the copy cannot be made.
TEST(FileNames, CopyNewMakesANewFileAndReplacesNothing) {
  QTemporaryDir dir;
  QByteArray bytes(200000, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
  const QString from = dir.filePath("lib.so"), odd = FileNames::decode(QFile::encodeName(dir.path()) + "/\xe9t\xe9");
  testmedia::writeFile(from, bytes);
  ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), 0740), 0);
  ASSERT_TRUE(QDir().mkpath(dir.filePath("system")));

  struct Case {
    QString to;
    bool made;
  };
  const Case cases[] = {
      {dir.filePath("system/lib.so"), true},
      {odd, true},                               // a name that is not UTF-8
      {dir.filePath("missing/lib.so"), false},   // no such folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNames::copyNew(from, c.to), c.made) << c.to.toStdString();
    EXPECT_EQ(FileNames::exists(c.to), c.made);
    if (!c.made) continue;
    const int fd = ::open(FileNames::encode(c.to).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QByteArray read(bytes.size() + 1, '\0');
    EXPECT_EQ(::read(fd, read.data(), size_t(read.size())), bytes.size());
    EXPECT_EQ(read.left(bytes.size()), bytes);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0740u & ~mask) << "the source's permissions, as a new file gets them";
    ::close(fd);
  }
  ::unlink(FileNames::encode(odd).constData());  // Qt could not name it to remove it

  const QString taken = dir.filePath("system/taken");
  testmedia::writeFile(taken, "the user's own");
  EXPECT_FALSE(FileNames::copyNew(from, taken));
  EXPECT_EQ(testmedia::readFile(taken), "the user's own");
  EXPECT_FALSE(FileNames::copyNew(dir.filePath("none"), dir.filePath("system/none")));
  EXPECT_FALSE(FileNames::exists(dir.filePath("system/none")));
  EXPECT_FALSE(FileNames::copyNew(dir.filePath("system"), dir.filePath("folder-copy"))) << "only a regular file";
  EXPECT_EQ(QDir(dir.filePath("system")).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no leftover";
}

}  // namespace
