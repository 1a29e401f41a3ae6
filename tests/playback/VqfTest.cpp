// The VQF binding: its set-up (copies, never overwrites, the warning and
// both answers), the records and time texts against a stand-in library
// that lacks some entry points, and the real library playing the fixture
// against ffmpeg's decoding of it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "audio/Mixer.h"
#include "platform/SharedLibrary.h"
#include "playback/vqf/VqfBinding.h"
#include "playback/vqf/VqfEngine.h"
#include "support/Listening.h"
#include "support/TestMedia.h"

namespace {

using listening::correlation;
using listening::mono;
using listening::Pump;
using VqfBinding::Answer;

const QString kBuild = QStringLiteral(KORVO_BUILD_DIR);
QString media(const QString& name) { return QStringLiteral(KORVO_TEST_MEDIA "/") + name; }

// A program folder with the named files copied from where the build put
// them (or the stand-in library as "vqf.dll").
struct Folders {
  QTemporaryDir dir;
  QString program = dir.filePath("program"), system = dir.filePath("system");
  Folders() { QDir().mkpath(program); }
  void put(const QString& folder, const QString& name, const QString& from) {
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(from, folder + '/' + name)) << from.toStdString();
  }
};

// Records whether the warning came, and answers it.
struct Warnings {
  QStringList shown;
  Answer answer = Answer::Ignore;
  VqfBinding::Warn warn() {
    return [this](const QString& text) {
      shown << text;
      return answer;
    };
  }
};

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(VqfBinding, SetUpCopiesWhatIsMissingAndNeverOverwrites) {
  {
    // Both files only beside the program: copied, loaded, no warning.
    Folders f;
    f.put(f.program, "vqf.dll", kBuild + "/vqf.dll");
    f.put(f.program, "twinvq2.cdb", kBuild + "/twinvq2.cdb");
    Warnings w;
    EXPECT_TRUE(VqfBinding::setUp(f.program, f.system, w.warn()));
    EXPECT_TRUE(w.shown.isEmpty());
    EXPECT_TRUE(VqfBinding::loaded());
    EXPECT_EQ(contents(f.system + "/vqf.dll"), contents(kBuild + "/vqf.dll"));
    EXPECT_EQ(contents(f.system + "/twinvq2.cdb"), contents(kBuild + "/twinvq2.cdb"));
    VqfBinding::release();
    EXPECT_FALSE(VqfBinding::loaded());
  }
  {
    // Files already in the system folder stay as they are, even beside a
    // different copy next to the program; that library is the one loaded.
    Folders f;
    f.put(f.program, "vqf.dll", kBuild + "/vqf.dll");
    f.put(f.program, "twinvq2.cdb", kBuild + "/twinvq2.cdb");
    f.put(f.system, "vqf.dll", FAKE_VQF);
    testmedia::writeFile(f.system + "/twinvq2.cdb", "an older code book");
    Warnings w;
    EXPECT_TRUE(VqfBinding::setUp(f.program, f.system, w.warn()));
    EXPECT_TRUE(w.shown.isEmpty());
    EXPECT_EQ(contents(f.system + "/vqf.dll"), contents(FAKE_VQF));
    EXPECT_EQ(contents(f.system + "/twinvq2.cdb"), "an older code book");
    SharedLibrary probe;
    ASSERT_TRUE(probe.open(f.system + "/vqf.dll"));
    EXPECT_NE(probe.symbol("FakeVqfSet"), nullptr);
    VqfBinding::release();
  }
}

TEST(VqfBinding, WarnsWhenAFileIsMissingAndAbortEnds) {
  struct Case {
    bool library, codeBook;
    Answer answer;
    bool goesOn;
  } cases[] = {{false, false, Answer::Ignore, true},
               {false, false, Answer::Abort, false},
               {true, false, Answer::Ignore, true},
               {false, true, Answer::Abort, false}};
  for (const Case& c : cases) {
    Folders f;
    if (c.library) f.put(f.program, "vqf.dll", kBuild + "/vqf.dll");
    if (c.codeBook) f.put(f.program, "twinvq2.cdb", kBuild + "/twinvq2.cdb");
    Warnings w;
    w.answer = c.answer;
    EXPECT_EQ(VqfBinding::setUp(f.program, f.system, w.warn()), c.goesOn);
    ASSERT_EQ(w.shown.size(), 1);
    EXPECT_EQ(w.shown[0],
              "Warning! This Program requires the vqf decoder drivers.\r\n\r\n"
              "vqf.dll and twinvq2.cdb need to be in the windows system dir.\r\n\r\n"
              "You Can continue but the music will be disabled.");
    EXPECT_FALSE(VqfBinding::loaded());
    // Without the library every call does nothing and nothing has played.
    VqfBinding::VqfStart("/x/song.vqf", nullptr);
    VqfBinding::VqfPause();
    VqfBinding::VqfStop();
    EXPECT_EQ(VqfBinding::VqfElapsedText("/x/song.vqf"), "00:00");
  }
}

TEST(VqfBinding, SystemDirectory) {
  QProcessEnvironment env;
  env.insert("XDG_DATA_HOME", "/home/u/data");
  EXPECT_EQ(VqfBinding::systemDirectory(env), "/home/u/data/korvo/system");
  env.insert("KORVO_SYSTEM_DIR", "/opt/sys");
  EXPECT_EQ(VqfBinding::systemDirectory(env), "/opt/sys");
  EXPECT_EQ(VqfBinding::systemDirectory(QProcessEnvironment()), QDir::homePath() + "/.local/share/korvo/system");
}

// The stand-in exports Start, GetInfo and GetIframe only.
TEST(VqfBinding, RecordsTimesAndMissingEntryPoints) {
  Folders f;
  f.put(f.program, "vqf.dll", FAKE_VQF);
  testmedia::writeFile(f.program + "/twinvq2.cdb", "x");
  Warnings w;
  ASSERT_TRUE(VqfBinding::setUp(f.program, f.system, w.warn()));
  ASSERT_TRUE(VqfBinding::loaded());
  SharedLibrary fake;  // the same loaded library, to set and read it
  ASSERT_TRUE(fake.open(f.system + "/vqf.dll"));
  auto set = reinterpret_cast<void (*)(int32_t, int32_t, int32_t)>(fake.symbol("FakeVqfSet"));
  auto lastStart = reinterpret_cast<const VqfStartRecord* (*)(const char**, const char**)>(
      fake.symbol("FakeVqfLastStart"));
  auto infoPath = reinterpret_cast<const char* (*)()>(fake.symbol("FakeVqfInfoPath"));
  ASSERT_TRUE(set && lastStart && infoPath);

  int host = 0;
  VqfBinding::VqfStart("/music/ünïcode song.vqf", &host);
  const char *path = nullptr, *pathAgain = nullptr;
  const VqfStartRecord* r = lastStart(&path, &pathAgain);
  EXPECT_EQ(r->window, &host);
  EXPECT_STREQ(path, "/music/ünïcode song.vqf");
  EXPECT_STREQ(pathAgain, path);
  EXPECT_EQ(r->one, 1);
  EXPECT_EQ(r->zero, 0);
  // The fields keep the original order, each handle and address at the
  // native width.
  EXPECT_EQ(offsetof(VqfStartRecord, path), sizeof(void*));
  EXPECT_EQ(offsetof(VqfStartRecord, one), 2 * sizeof(void*));
  EXPECT_EQ(offsetof(VqfStartRecord, unset), 2 * sizeof(void*) + 8);
  EXPECT_EQ(offsetof(VqfInfoRecord, path), sizeof(void*));
  EXPECT_EQ(offsetof(VqfInfoRecord, totalFrames), offsetof(VqfInfoRecord, totalSeconds) + 4);

  // Pause, Restart and Stop are not exported: those calls do nothing.
  VqfBinding::VqfPause();
  VqfBinding::VqfRestart();
  VqfBinding::VqfStop();

  struct Case {
    int32_t seconds, frames, heard;
    const char *elapsed, *total;
  } cases[] = {
      {180, 1000, 500, "01:30", "03:00"},  // halfway through a 3-minute file
      {180, 1000, 1000, "03:00", "03:00"},  // finished: the texts meet
      {65, 650, 650, "01:05", "01:05"},
      {6000, 60000, 60000, "100:00", "100:00"},
      {180, 0, 500, "00:00", "03:00"},  // no frames: nothing to divide by
  };
  for (const Case& c : cases) {
    set(c.seconds, c.frames, c.heard);
    EXPECT_EQ(VqfBinding::VqfElapsedText("/music/a.vqf"), c.elapsed);
    EXPECT_EQ(VqfBinding::VqfTotalText("/music/a.vqf"), c.total);
  }
  EXPECT_STREQ(infoPath(), "/music/a.vqf");
  for (auto [seconds, text] : {std::pair{0, "00:00"}, {59, "00:59"}, {65, "01:05"}, {6000, "100:00"}})
    EXPECT_EQ(VqfBinding::timeText(seconds), text);
  VqfBinding::release();
}

// Takes out the longest run of digital silence after the first sound: a
// pause, heard as nothing.
std::vector<double> dropLongestSilence(std::vector<double> v) {
  size_t best = 0, bestAt = 0;
  for (size_t i = listening::firstAudible(v), run = 0; i < v.size(); ++i) {
    run = v[i] == 0 ? run + 1 : 0;
    if (run > best) best = run, bestAt = i + 1 - run;
  }
  if (best > 0) v.erase(v.begin() + long(bestAt), v.begin() + long(bestAt + best));
  return v;
}

// Frames from the first audible sample to the last non-silent one.
size_t soundSpan(const std::vector<double>& v) {
  size_t last = v.size();
  while (last > 0 && std::fabs(v[last - 1]) < 64) --last;
  return last - std::min(last, listening::firstAudible(v));
}

// The real library from the build, set up as the player does it.
struct RealLibrary {
  Folders f;
  RealLibrary() {
    f.put(f.program, "vqf.dll", kBuild + "/vqf.dll");
    f.put(f.program, "twinvq2.cdb", kBuild + "/twinvq2.cdb");
    Warnings w;
    EXPECT_TRUE(VqfBinding::setUp(f.program, f.system, w.warn()));
  }
  ~RealLibrary() { VqfBinding::release(); }
};

TEST(VqfEngine, PlaysTheFixtureAsFfmpegDecodesItPausesAndEndsOnTime) {
  const QString file = testmedia::fixture("vqf.vqf");
  if (file.isEmpty()) GTEST_SKIP() << "the fixture vqf.vqf is not here (tests/fixtures)";
  const std::vector<int16_t> ref = testmedia::readWav(media("vqf/vqf.ref.wav"));
  ASSERT_FALSE(ref.empty()) << "the test media step did not decode vqf.vqf";
  RealLibrary lib;
  Pump pump(24);
  VqfEngine engine(&pump.mixer, nullptr);
  ASSERT_TRUE(engine.start(file)) << engine.lastError().toStdString();
  EXPECT_EQ(VqfBinding::VqfTotalText(file), "02:00");  // 120.14 s
  EXPECT_EQ(engine.lengthSeconds(), 120);

  ASSERT_TRUE(testmedia::waitFor([&] { return engine.elapsedSeconds() >= 10; }, 30000));
  EXPECT_NE(VqfBinding::VqfElapsedText(file), "00:00");
  engine.pause();
  const size_t heardAtPause = pump.frames();
  const int elapsedAtPause = engine.elapsedSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(engine.elapsedSeconds(), elapsedAtPause);
  const auto quiet = mono(pump.take(), SIZE_MAX);
  for (size_t i = heardAtPause + 4096; i < quiet.size(); ++i) ASSERT_EQ(quiet[i], 0) << "sound while paused";
  engine.resume();

  ASSERT_TRUE(testmedia::waitFor([&] { return engine.takeEnd(); }, 60000));
  EXPECT_FALSE(engine.takeEnd());  // told once
  EXPECT_EQ(VqfBinding::VqfElapsedText(file), "02:00");
  // Everything heard, in order: with the pause's silence taken out it is
  // ffmpeg's decoding, and it lasts as long.
  std::vector<double> out = dropLongestSilence(mono(pump.take(), SIZE_MAX));
  const std::vector<double> expect = mono(ref, SIZE_MAX);
  EXPECT_GT(correlation(out, expect, expect.size() - 44100), 0.99);
  EXPECT_NEAR(double(soundSpan(out)), double(soundSpan(expect)), 44100 * 0.1);
  engine.stop();
}

TEST(VqfEngine, FilesItCannotDecodeSayWhy) {
  const QString good = testmedia::fixture("vqf.vqf");
  QTemporaryDir dir;
  testmedia::writeFile(dir.filePath("empty.vqf"), "");
  testmedia::writeFile(dir.filePath("text.vqf"), "This is a text file, not a song.\n");
  const QByteArray bytes = good.isEmpty() ? QByteArray("TWIN97012000") : testmedia::readFile(good);
  testmedia::writeFile(dir.filePath("header-cut.vqf"), bytes.left(20));
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {{"empty.vqf", "empty.vqf: not a VQF file (it is empty)"},
               {"text.vqf", "text.vqf: not a VQF file"},
               {"header-cut.vqf", "header-cut.vqf: not a VQF file ("},
               {"missing.vqf", "missing.vqf: cannot read the file (No such file or directory)"}};
  RealLibrary lib;
  Pump pump;
  VqfEngine engine(&pump.mixer, nullptr);
  for (const Case& c : cases) {
    EXPECT_FALSE(engine.start(dir.filePath(c.name))) << c.name;
    EXPECT_TRUE(engine.lastError().startsWith(c.says)) << engine.lastError().toStdString();
    EXPECT_FALSE(engine.takeEnd());
    EXPECT_EQ(VqfBinding::VqfTotalText(dir.filePath(c.name)), "00:00");
  }
  if (good.isEmpty()) return;
  // Cut in the middle of its sound, it plays what there is and ends.
  testmedia::writeFile(dir.filePath("cut.vqf"), bytes.left(bytes.size() * 3 / 5));
  Pump fast(32);
  VqfEngine cut(&fast.mixer, nullptr);
  ASSERT_TRUE(cut.start(dir.filePath("cut.vqf"))) << cut.lastError().toStdString();
  EXPECT_TRUE(testmedia::waitFor([&] { return cut.takeEnd(); }, 60000));
}

// The library refuses to play without its code book, or with one that is
// not what the build wrote.
TEST(VqfEngine, TheCodeBookIsChecked) {
  const QString file = testmedia::fixture("vqf.vqf");
  if (file.isEmpty()) GTEST_SKIP() << "the fixture vqf.vqf is not here (tests/fixtures)";
  const QByteArray book = contents(kBuild + "/twinvq2.cdb");
  ASSERT_TRUE(book.startsWith("KORVO TWINVQ CODE BOOK 2\n"));
  QByteArray altered = book, otherVersion = book, noTwenty = book;
  altered.replace("mode 22 20", "mode 22 21");
  otherVersion.replace("CODE BOOK 2", "CODE BOOK 3");
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* says;
  } cases[] = {{"altered", altered, "twinvq2.cdb is damaged"},
               {"another version", otherVersion, "twinvq2.cdb is not a code-book file of this decoder"},
               {"missing", QByteArray(), "the code-book file twinvq2.cdb is missing"}};
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(kBuild + "/vqf.dll", dir.filePath("vqf.dll")));
    // Loaded from there; a missing code book goes after the set-up, which
    // would refuse to load without it.
    testmedia::writeFile(dir.filePath("twinvq2.cdb"), c.bytes.isEmpty() ? book : c.bytes);
    QDir().mkpath(dir.filePath("program"));
    Warnings w;
    ASSERT_TRUE(VqfBinding::setUp(dir.filePath("program"), dir.path(), w.warn()));
    if (c.bytes.isEmpty()) QFile::remove(dir.filePath("twinvq2.cdb"));
    Pump pump;
    VqfEngine engine(&pump.mixer, nullptr);
    EXPECT_FALSE(engine.start(file)) << c.what;
    EXPECT_TRUE(engine.lastError().contains(c.says)) << c.what << ": " << engine.lastError().toStdString();
    VqfBinding::release();
  }
}

}  // namespace
