#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "audio/Mixer.h"
#include "playback/SongPosition.h"
#include "playback/mci/MciEngines.h"
#include "playback/mci/SoundFonts.h"
#include "playback/modplug/ModEngine.h"
#include "playback/modplug/ModPlug.h"
#include "playback/modplug/TModPlugPlayer.h"
#include "support/CoreApp.h"
#include "support/Listening.h"
#include "support/Rig.h"
#include "support/TestMedia.h"

namespace {

using listening::correlation;
using listening::mono;
using listening::Pump;

TEST(TModPlugPlayer, TheParameterString) {
  TModPlugPlayer p(nullptr, nullptr);
  p.Caption = "MOD";
  p.Width = p.Height = 28;
  EXPECT_EQ(p.parameters(),
            "bgcolor|#000000|vucolor|#00FF00|spcolor|#FF0000|spcolorhi|#FFFF00|vucolorhi|#FF0000|hidden|false|Title|MOD|"
            "width|28|height|28|loop|false");
  p.BackColor = "00FF";  // not six characters: the default background
  p.VUColor = "12345";   // not six: left out
  p.SpectrumStereo = true;
  p.LoopSong = true;
  EXPECT_EQ(p.parameters(),
            "bgcolor|#000000|spcolor|#FF0000|spcolorhi|#FFFF00|vucolorhi|#FF0000|hidden|false|Title|MOD|width|28|"
            "height|28|loop|true|controls|stereo");
  const auto parsed = ModPlug_ParseParameters(p.parameters().toUtf8().constData());
  EXPECT_EQ(parsed.value("loop"), "true");
  EXPECT_EQ(parsed.value("Title"), "MOD");
  EXPECT_EQ(parsed.value("controls"), "stereo");
}

TEST(TModPlugPlayer, WithoutAPlayerEverythingIsQuiet) {
  TModPlugPlayer p(nullptr, nullptr);
  p.Seek = true;
  p.SongName = "/no/such.mod";
  EXPECT_FALSE(p.LoadSong());
  p.PlaySong();
  EXPECT_EQ(p.MaxPosition(), 0);
  EXPECT_EQ(p.CurrentPosition(), 0);
  EXPECT_FALSE(p.SetPosition(0));
  EXPECT_NE(p.DllVersion(), 0u);
}

// The module files the CTest fixture made: openmpt123's own rendering of
// each fixture module ("NAME.wav") and archives around them. Empty when
// the fixtures were not there.
QString prepared(const QString& name) {
  const QString p = QStringLiteral(KORVO_TEST_MEDIA "/modules/") + name;
  return QFileInfo::exists(p) ? p : QString();
}

TEST(ModPlug, PlaysModulesAndZippedModulesAsOpenmpt123RendersThem) {
  struct Case {
    const char* fixture;
    const char* zipAs;  // also played from a zip of this name ("" for none)
  } cases[] = {{"mod.mod", "mod.zip"}, {"s3m2.s3m", "s3m2.mdz"}, {"xm.xm", ""}, {"it.it", "it.itz"}};
  for (const Case& c : cases) {
    const QString module = testmedia::fixture(c.fixture);
    if (module.isEmpty()) continue;
    const QString rendered = prepared(QString(c.fixture) + ".wav");
    ASSERT_FALSE(rendered.isEmpty()) << c.fixture << ": the test media step did not render it";
    const auto ref = mono(testmedia::readWav(rendered), 44100 * 5);
    ASSERT_GT(ref.size(), 44100u) << c.fixture;
    QStringList files{module};
    if (*c.zipAs) files << prepared(c.zipAs);
    for (const QString& f : files) {
      Pump pump;
      ModPlugPlayer* p = ModPlug_CreateEx("loop|false", &pump.mixer, nullptr);
      ModPlug_Load(p, QFile::encodeName(f).constData());
      ASSERT_TRUE(ModPlug_IsReady(p)) << f.toStdString() << ": " << ModPlug_LoadError(p).toStdString();
      ModPlug_Play(p);
      testmedia::waitFor([&] { return pump.frames() > 44100 * 6; }, 20000);
      ModPlug_Destroy(p);
      const auto out = mono(pump.take(), 44100 * 6);
      EXPECT_GT(correlation(out, ref, 44100 * 3), 0.99) << f.toStdString();
    }
  }
}

TEST(ModPlug, ArchivesWithoutAModuleAndFilesThatAreNone) {
  QTemporaryDir dir;
  testmedia::writeFile(dir.filePath("fake.mod"), QByteArray("this is not a module\n").repeated(100));
  struct Case {
    QString file;
    const char* says;
  } cases[] = {{prepared("texts.zip"), "no module in the archive"},
               {prepared("corrupt.zip"), ""},
               {dir.filePath("fake.mod"), ""},
               {dir.filePath("missing.it"), "cannot read the file"},
               {testmedia::fixture("no-module.rar"), "no module in the archive"}};
  Mixer mixer;
  ModPlugPlayer* p = ModPlug_CreateEx("", &mixer, nullptr);
  for (const Case& c : cases) {
    if (c.file.isEmpty()) continue;
    ModPlug_Load(p, QFile::encodeName(c.file).constData());
    EXPECT_FALSE(ModPlug_IsReady(p)) << c.file.toStdString();
    const QString why = ModPlug_LoadError(p);
    EXPECT_FALSE(why.isEmpty()) << c.file.toStdString();
    EXPECT_TRUE(why.contains(c.says)) << c.file.toStdString() << ": " << why.toStdString();
    EXPECT_EQ(ModPlug_GetMaxPosition(p), 0u);
  }
  ModPlug_Destroy(p);
}

// Positions in tenths of a second: a seek lands where it was asked, the
// maximum is refused, and the end of the module is its maximum.
TEST(ModPlug, PositionsSeekingAndTheEnd) {
  const QString module = testmedia::fixture("s3m2.s3m");
  if (module.isEmpty()) GTEST_SKIP() << "fixtures are not here";
  Pump pump(16);
  TModPlugPlayer player(&pump.mixer, nullptr);
  player.Seek = true;
  player.InitPlayer();
  player.SongName = module;
  ASSERT_TRUE(player.LoadSong());
  const int max = player.MaxPosition();
  EXPECT_NEAR(max, 98, 1);  // 9.792 s
  EXPECT_FALSE(player.SetPosition(max));
  EXPECT_TRUE(player.SetPosition(max / 2));
  player.PlaySong();
  testmedia::waitFor([&] { return player.CurrentPosition() > max / 2 + 5; }, 10000);
  EXPECT_GE(player.CurrentPosition(), max / 2);
  EXPECT_TRUE(testmedia::waitFor([&] { return player.CurrentPosition() == max; }, 15000));
  player.StopSong();
  EXPECT_EQ(player.CurrentPosition(), 0);
}

// Pause holds a module where it stands, and the desktop is told so; Play
// goes on from there rather than starting the song again.
TEST(ModEngine, PauseHoldsTheSongAndPlayGoesOn) {
  const QString module = testmedia::fixture("s3m2.s3m");
  if (module.isEmpty()) GTEST_SKIP() << "fixtures are not here";
  coreApp();
  Pump pump(16);
  Rig r;
  PlaybackController controller{r.playlist, EngineContext{r.xaudio, &pump.mixer, nullptr}, r.settings, r.view};
  PlaybackEngine* mod = controller.engine(EngineKind::ModPlayer);
  controller.PlayPath(module);
  ASSERT_TRUE(testmedia::waitFor([&] { return mod->position() >= 20; }, 10000));
  controller.togglePause();
  EXPECT_TRUE(controller.IsPaused());
  EXPECT_FALSE(controller.IsPlaying());
  const int held = mod->position();
  const size_t heardAtPause = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // what was buffered drains
    std::lock_guard<std::mutex> lock(pump.m);
    return pump.heard.size();
  }();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_LE(mod->position(), held + 1);
  {
    // Nothing more of the song reaches the output while paused (the pump
    // goes on rendering silence, so the song's samples are what counts).
    std::lock_guard<std::mutex> lock(pump.m);
    const auto quiet = std::all_of(pump.heard.begin() + long(heardAtPause), pump.heard.end(),
                                   [](int16_t v) { return v == 0; });
    EXPECT_TRUE(quiet);
  }
  controller.play();
  EXPECT_TRUE(controller.IsPlaying());
  EXPECT_FALSE(controller.IsPaused());
  EXPECT_GE(mod->position(), held);  // not rewound
  EXPECT_TRUE(testmedia::waitFor([&] { return mod->position() > held + 5; }, 10000));
}

// Through the controller: a module that does not load says why on the
// track name and nothing plays; one that ends moves the playlist on.
TEST(ModEngine, FailuresAreShownAndTheListMovesOnAtTheEnd) {
  const QString module = testmedia::fixture("s3m2.s3m");
  if (module.isEmpty()) GTEST_SKIP() << "fixtures are not here";
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    new QCoreApplication(argc, argv);
  }
  Pump pump(32);
  Rig r;
  PlaybackController controller{r.playlist, EngineContext{r.xaudio, &pump.mixer, nullptr}, r.settings, r.view};
  PlaylistController adder{r.playlist, controller, r.view, r.home};
  SongPosition position{r.view, controller};
  const QString bad = r.file("broken.it");
  testmedia::writeFile(bad, "not a module");
  controller.PlayPath(bad);
  EXPECT_TRUE(r.view.trackName.startsWith("Cannot play broken.it: ")) << r.view.trackName.toStdString();
  EXPECT_FALSE(controller.IsPlaying());

  const QString song = r.home + "song.s3m", next = r.file("next.mp3");
  QFile::copy(module, song);
  adder.AddMediaOpenDialog({song, next}, true);
  EXPECT_EQ(controller.engineKind(), EngineKind::ModPlayer);
  EXPECT_EQ(r.view.seekMax, 97 + (r.view.seekMax > 97 ? 1 : 0));
  EXPECT_EQ(r.view.timeCode, "00:00");
  r.xaudio.log.clear();
  EXPECT_TRUE(testmedia::waitFor([&] {
    position.TimerSongPosTimer();
    return !r.opened().isEmpty();
  }, 20000));
  EXPECT_EQ(r.opened().last(), "InputOpen " + next);  // the next item started
}

// An engine that another takes over from gives back what only playing
// needs: a MIDI file's synth holds its SoundFont's samples, a module its
// song, megabytes that an MP3 played next would otherwise carry for the
// rest of the run. Each plays again when its next item comes.
TEST(ModEngine, AnEngineThatHandsOverGivesBackItsSongAndPlaysAgain) {
  const QString module = testmedia::fixture("s3m2.s3m"), midi = testmedia::fixture("TRANSIT1.MID");
  if (module.isEmpty() || midi.isEmpty()) GTEST_SKIP() << "fixtures are not here";
  QString why;
  if (SoundFonts::find(QProcessEnvironment::systemEnvironment(), &why).isEmpty()) GTEST_SKIP() << why.toStdString();
  coreApp();
  Pump pump(4);
  Rig r;
  PlaybackController controller{r.playlist, EngineContext{r.xaudio, &pump.mixer, nullptr}, r.settings, r.view};
  auto* mod = controller.engine(EngineKind::ModPlayer);
  auto* media = static_cast<MediaPlayerEngine*>(controller.engine(EngineKind::MediaPlayer));
  const QString mp3 = r.file("next.mp3");
  for (int round = 0; round < 2; ++round) {
    controller.PlayPath(module);
    EXPECT_GT(mod->seekMaximum(), 0) << round;
    controller.PlayPath(mp3);
    EXPECT_EQ(mod->seekMaximum(), 0) << round;  // no song loaded
    controller.PlayPath(midi);
    EXPECT_EQ(media->MediaPlayer.Mode(), TMediaPlayer::Modes::mpPlaying) << media->lastError().toStdString();
    controller.PlayPath(mp3);
    EXPECT_EQ(media->MediaPlayer.Mode(), TMediaPlayer::Modes::mpNotReady) << round;  // the synth is gone
  }
  // The same engine again keeps its device: a replay is a stop and a start.
  controller.PlayPath(midi);
  controller.PlayPath(midi);
  EXPECT_EQ(media->MediaPlayer.Mode(), TMediaPlayer::Modes::mpPlaying);
  EXPECT_TRUE(controller.IsPlaying());
}

// A module archive is opened with the formats and filters module archives
// come in, and nothing else: a file that starts like an archive of a kind
// the sound library would hand to an outside program (lrzip, grzip, lzop)
// is refused, and no program of that name ever runs.
TEST(ModPlug, AnArchiveNeverRunsAProgram) {
  QTemporaryDir dir;
  const QString ran = dir.filePath("ran");
  for (const char* program : {"lrzip", "grzip", "lzop"}) {
    testmedia::writeFile(dir.filePath(program), QByteArray("#!/bin/sh\ntouch '") + ran.toUtf8() + "'\ncat\n");
    QFile::setPermissions(dir.filePath(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
  struct Case {
    const char* name;
    QByteArray start;
  } cases[] = {{"lrzip.mod", QByteArray("LRZI\x00\x06", 6)},
               {"grzip.mdz", QByteArray("GRZipII\x00\x02\x04:)", 12)},
               {"lzop.mod", QByteArray("\x89LZO\x00\r\n\x1a\n", 9)}};
  Mixer mixer;
  ModPlugPlayer* p = ModPlug_CreateEx("", &mixer, nullptr);
  for (const Case& c : cases) {
    QByteArray bytes = c.start;
    bytes.append(70 - bytes.size(), '\x01');
    testmedia::writeFile(dir.filePath(c.name), bytes);
    ModPlug_Load(p, QFile::encodeName(dir.filePath(c.name)).constData());
    EXPECT_FALSE(ModPlug_IsReady(p)) << c.name;
    EXPECT_FALSE(ModPlug_LoadError(p).isEmpty()) << c.name;
  }
  ModPlug_Destroy(p);
  qputenv("PATH", oldPath);
  EXPECT_FALSE(QFile::exists(ran)) << "an archive ran a program";
}

// What unpacking may cost is bounded by what a module archive needs: a
// compressed tar that hides far more than any module, in one file or many,
// is refused with a reason, and a pipe named like a module is not waited
// on. The window's timers go on while an archive is unpacked.
TEST(ModPlug, ArchivesThatUnpackToFarMoreThanAModuleAreRefused) {
  coreApp();
  // Made by the test media step: a process started here, before the
  // player's threads, leaves ThreadSanitizer unsure of their locks.
  const QString bombs = QStringLiteral(KORVO_TEST_MEDIA "/archive-bombs/");
  ASSERT_TRUE(QFile::exists(bombs + "done")) << "the test media step did not make the archives";
  QTemporaryDir dir;
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.mod")).constData(), 0600), 0);
  struct Case {
    const char* file;
    const char* says;
  } cases[] = {{"big.mdz", "too large to be a module"},
               {"many.mdz", "unpacks to more than a module archive holds"},
               {"pipe.mod", "not a regular file"}};
  Mixer mixer;
  ModPlugPlayer* p = ModPlug_CreateEx("", &mixer, nullptr);
  for (const Case& c : cases) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    const QString file = QString(c.file).endsWith(".mdz") ? bombs + c.file : dir.filePath(c.file);
    ModPlug_Load(p, QFile::encodeName(file).constData());
    EXPECT_FALSE(ModPlug_IsReady(p)) << c.file;
    EXPECT_TRUE(ModPlug_LoadError(p).contains(c.says)) << c.file << ": " << ModPlug_LoadError(p).toStdString();
    // (The one large file is refused from its header at once; the three
    // are unpacked, 128 MB of them, which takes a while.)
    if (QString(c.file) == "many.mdz") {
      EXPECT_GT(ticks, 0) << c.file << ": the timers stood still";
    }
  }
  ModPlug_Destroy(p);
}

}  // namespace
