#include <sys/stat.h>

// The media-player devices: wave files against sox's decoding, MIDI against
// fluidsynth's own rendering, an audio-CD image through the controller, and
// the errors each device gives.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"
#include "playback/SongPosition.h"
#include "playback/mci/CdAudioDevice.h"
#include "playback/mci/MciEngines.h"
#include "playback/mci/Smf.h"
#include "playback/mci/SoundFonts.h"
#include "playback/mci/TMediaPlayer.h"
#include "playlist/PlaylistFile.h"
#include "support/Listening.h"
#include "support/Rig.h"
#include "support/TestMedia.h"

namespace {

using listening::correlation;
using listening::mono;
using listening::Pump;
using Modes = TMediaPlayer::Modes;

const char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A file the CTest fixture made (see make-test-media.sh).
QString media(const QString& name) { return QStringLiteral(KORVO_TEST_MEDIA "/") + name; }

// Sets environment variables for one scope and puts them back after.
class ScopedEnv {
 public:
  void set(const char* name, const QByteArray& value) {
    saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv(name, value);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->wasSet ? qputenv(it->name, it->value) : qunsetenv(it->name);
  }

 private:
  struct Saved {
    const char* name;
    QByteArray value;
    bool wasSet;
  };
  QList<Saved> saved_;
};

// Records what the players tell the sound device.
struct DeviceLog : DeviceUse {
  QStringList calls;
  void setDeviceNeeded(const void*, bool needed) override { calls << (needed ? "need" : "free"); }
};

void ensureApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  new QCoreApplication(argc, argv);
}

TEST(WaveDevice, PlaysEveryEncodingAsSoxDecodesIt) {
  QStringList names = {"pcm8", "pcm16", "pcm24-extensible", "pcm32", "float32", "float64", "alaw", "ulaw",
                       "rifx-big-endian", "rifx-24-extensible", "rifx-32-extensible", "ima-adpcm", "mono-22050", "mono-8000", "rate-48000", "six-channels"};
  if (QFile::exists(media("wav/cortissimo.ref.wav"))) names << "cortissimo";
  for (const QString& name : names) {
    const QString file = name == "cortissimo" ? testmedia::fixture("cortissimo.wav") : media("wav/" + name + ".wav");
    const auto ref = mono(testmedia::readWav(media("wav/" + name + ".ref.wav")), 44100 * 4);
    ASSERT_GT(ref.size(), 4000u) << name.toStdString();
    Pump pump;
    TMediaPlayer player(&pump.mixer, nullptr, "test-wave");
    player.FileName = file;
    ASSERT_TRUE(player.Open()) << name.toStdString() << ": " << player.ErrorMessage().toStdString();
    EXPECT_EQ(player.openedType(), TMediaPlayer::DeviceTypes::dtWaveAudio);
    EXPECT_NEAR(player.Length(), ref.size() * 1000.0 / 44100, 2) << name.toStdString();
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(testmedia::waitFor([&] { return player.atEnd(); }, 20000)) << name.toStdString();
    EXPECT_EQ(player.Position(), player.Length()) << name.toStdString();
    EXPECT_EQ(player.Mode(), Modes::mpStopped);
    const auto out = mono(pump.take(), 44100 * 5);
    const size_t n = ref.size() - ref.size() / 10;
    EXPECT_GT(correlation(out, ref, n), 0.99) << name.toStdString();
    // Heard to its end: the last milliseconds are there too (the
    // resampler's tail at a low rate is longer than one piece of it).
    const auto audible = [](const std::vector<double>& m) {
      size_t last = m.size();
      while (last > 0 && std::fabs(m[last - 1]) < 64) --last;
      return double(last) - double(listening::firstAudible(m));
    };
    EXPECT_NEAR(audible(out), audible(ref), 44100 * 0.005) << name.toStdString();
  }
}

// A 1.5 s song: a note over two tempos.
QByteArray twoTempoSong() {
  QByteArray track("\x00\xff\x51\x03\x07\xa1\x20"   // 500000 us
                   "\x00\x90\x3c\x40"               // note on
                   "\x81\x40\xff\x51\x03\x03\xd0\x90"  // +192: 250000 us
                   "\x00\x3c\x00"                   // running status: note off
                   "\x81\x40\xff\x2f\x00",          // +192: end
                   27);
  QByteArray smf("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk", 18);
  smf += char(0) + QByteArray(1, 0) + char(0) + char(track.size());
  return smf + track;
}

// The first seconds of each MIDI fixture as `fluidsynth -F` rendered them
// with the same SoundFont.
TEST(SequencerDevice, PlaysMidiAsFluidsynthRendersIt) {
  if (!QFile::exists(kSoundFont)) GTEST_SKIP() << kSoundFont << " is not installed";
  ScopedEnv env;
  env.set("KORVO_SOUNDFONT", kSoundFont);
  for (const char* name : {"memory.mid", "TRANSIT1.MID"}) {
    const QString file = testmedia::fixture(name);
    if (file.isEmpty()) continue;
    const std::vector<int16_t> rendered = testmedia::readWav(media(QString("midi/") + name + ".wav"));
    ASSERT_FALSE(rendered.empty()) << name << ": the test media step did not render it";
    Pump pump(16);
    TMediaPlayer player(&pump.mixer, nullptr, "test-midi");
    player.FileName = file;
    ASSERT_TRUE(player.Open()) << name << ": " << player.ErrorMessage().toStdString();
    EXPECT_EQ(player.openedType(), TMediaPlayer::DeviceTypes::dtSequencer);
    Smf smf;
    QString why;
    ASSERT_TRUE(smf.parse(testmedia::readFile(file), &why)) << name;
    EXPECT_NEAR(player.Length(), smf.lengthMs(), 1) << name;
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(testmedia::waitFor([&] { return player.Position() > 8000; }, 30000));
    const auto out = mono(pump.take(), SIZE_MAX), ref = mono(rendered, 44100 * 8);
    EXPECT_GT(correlation(out, ref, 44100 * 5), 0.95) << name;

    // A seek lands where it was asked and the music goes on from there.
    player.setPosition(20000);
    EXPECT_EQ(player.Mode(), Modes::mpStopped);
    EXPECT_NEAR(player.Position(), 20000, 50);  // the tick nearest
    player.Play();
    ASSERT_TRUE(testmedia::waitFor([&] { return player.Position() > 21000; }, 20000)) << name;
    EXPECT_LT(player.Position(), 40000u);
  }

  // A song ends where its last track ends, and is heard to there.
  QTemporaryDir dir;
  testmedia::writeFile(dir.filePath("short.mid"), twoTempoSong());
  Pump pump(16);
  TMediaPlayer player(&pump.mixer, nullptr, "test-midi");
  player.FileName = dir.filePath("short.mid");
  ASSERT_TRUE(player.Open()) << player.ErrorMessage().toStdString();
  EXPECT_EQ(player.Length(), 1500u);
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(testmedia::waitFor([&] { return player.atEnd(); }, 20000));
  EXPECT_EQ(player.Position(), 1500u);
  const auto out = mono(pump.take(), SIZE_MAX);
  size_t last = out.size();
  while (last > 0 && std::fabs(out[last - 1]) < 64) --last;
  // From its first sound (a slow start under a sanitizer is silence first).
  const double heardMs = double(last - std::min(last, listening::firstAudible(out))) * 1000.0 / 44100;
  EXPECT_GT(heardMs, 900);
  EXPECT_LE(heardMs, 1501);
}

TEST(TMediaPlayer, DevicesSayWhyTheyCannotOpen) {
  QTemporaryDir dir;
  testmedia::writeFile(dir.filePath("text.mid"), "This is a text file, not a song.\n");
  testmedia::writeFile(dir.filePath("text.wav"), "This is a text file, not a sound.\n");
  testmedia::writeFile(dir.filePath("empty.cue"), "");
  // A WAVE file in an encoding no library here decodes (tag 0x1234).
  static const char oddBytes[] =
      "RIFF\x2a\x00\x00\x00" "WAVEfmt \x12\x00\x00\x00" "\x34\x12\x02\x00\x44\xac\x00\x00"
      "\x10\xb1\x02\x00\x04\x00\x10\x00\x00\x00" "data\x04\x00\x00\x00" "\x00\x00\x00\x00";
  const QByteArray odd(oddBytes, sizeof oddBytes - 1);
  testmedia::writeFile(dir.filePath("odd.wav"), odd);
  // Rates no recording has: 1 Hz would make the resampler ask for
  // gigabytes, and 7 Hz hundreds of megabytes.
  for (const int rate : {1, 7, 999, 800000}) {
    QByteArray header = odd;
    header[20] = 1;  // PCM
    header[21] = 0;
    for (int i = 0; i < 4; ++i) header[24 + i] = char((rate >> (8 * i)) & 0xff);
    testmedia::writeFile(dir.filePath(QStringLiteral("rate%1.wav").arg(rate)), header);
  }
  testmedia::writeFile(dir.filePath("ok.mid"), QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xff\x2f\0", 26));
  struct Case {
    TMediaPlayer::DeviceTypes type;
    QString file;
    const char* says;
  } cases[] = {
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("missing.wav"), "file not found"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("missing.mid"), "file not found"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("text.mid"), "not a MIDI file"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("text.wav"), "not a WAV file"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("odd.wav"), "unsupported WAV encoding (format tag 0x1234)"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("rate1.wav"), "a sample rate of 1 Hz"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("rate7.wav"), "a sample rate of 7 Hz"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("rate999.wav"), "a sample rate of 999 Hz"},
      {TMediaPlayer::DeviceTypes::dtAutoSelect, dir.filePath("rate800000.wav"), "a sample rate of 800000 Hz"},
      {TMediaPlayer::DeviceTypes::dtCDAudio, dir.filePath("missing.cue"), "is not there"},
      {TMediaPlayer::DeviceTypes::dtCDAudio, dir.filePath("empty.cue"), "cannot be opened"},
      {TMediaPlayer::DeviceTypes::dtCDAudio, QString(), "no CD drive found"},
  };
  Mixer mixer;
  DeviceLog device;
  for (const Case& c : cases) {
    TMediaPlayer player(&mixer, &device, "test-errors");
    player.DeviceType = c.type;
    player.FileName = c.file;
    player.Drive = c.file;
    EXPECT_FALSE(player.Open()) << c.says;
    EXPECT_TRUE(player.ErrorMessage().contains(c.says)) << player.ErrorMessage().toStdString();
    EXPECT_EQ(player.Mode(), Modes::mpNotReady);
    EXPECT_FALSE(player.Play());
  }
  EXPECT_TRUE(device.calls.isEmpty()) << device.calls.join(' ').toStdString();

  // MIDI without a SoundFont anywhere says which files it looked for.
  ScopedEnv env;
  env.set("KORVO_SOUNDFONT", dir.filePath("gone.sf2").toUtf8());
  env.set("XDG_DATA_HOME", dir.filePath("home").toUtf8());
  env.set("XDG_DATA_DIRS", dir.filePath("system").toUtf8());
  TMediaPlayer player(&mixer, nullptr, "test-errors");
  player.FileName = dir.filePath("ok.mid");
  EXPECT_FALSE(player.Open());
  EXPECT_TRUE(player.ErrorMessage().startsWith("no SoundFont found: KORVO_SOUNDFONT names " + dir.filePath("gone.sf2")))
      << player.ErrorMessage().toStdString();
  EXPECT_TRUE(player.ErrorMessage().contains("TimGM6mb.sf2"));
  EXPECT_TRUE(player.ErrorMessage().contains(dir.filePath("system") + "/sounds/sf2"));
}

// Pause and Pause again go on where the music stopped; Stop on a device
// that has already stopped sends it nothing.
TEST(MediaPlayerEngine, PauseResumesInPlaceAndStopWhenStoppedSendsNothing) {
  Pump pump(4);
  DeviceLog device;
  MediaPlayerEngine engine(&pump.mixer, &device);
  ASSERT_TRUE(engine.start(media("wav/pcm16.wav"))) << engine.lastError().toStdString();
  EXPECT_EQ(engine.seekMaximum(), 3000);
  ASSERT_TRUE(testmedia::waitFor([&] { return engine.position() > 500; }, 10000));
  engine.pause();
  EXPECT_EQ(engine.MediaPlayer.Mode(), Modes::mpPaused);
  const int pausedAt = engine.position();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(engine.position(), pausedAt);
  engine.pause();  // the toggle: plays on
  EXPECT_EQ(engine.MediaPlayer.Mode(), Modes::mpPlaying);
  EXPECT_GE(engine.position(), pausedAt);
  EXPECT_LT(engine.position(), pausedAt + 500);
  ASSERT_TRUE(testmedia::waitFor([&] { return engine.MediaPlayer.atEnd(); }, 10000));
  // Every frame was heard once: what was held while paused was not lost.
  EXPECT_EQ(engine.position(), 3000);
  EXPECT_TRUE(engine.takeEnd());
  EXPECT_FALSE(engine.takeEnd());  // told once
  EXPECT_EQ(engine.elapsedSeconds(), 3);
  device.calls.clear();
  engine.stop();
  EXPECT_TRUE(device.calls.isEmpty()) << device.calls.join(' ').toStdString();

  ASSERT_TRUE(engine.start(media("wav/pcm16.wav")));
  device.calls.clear();
  engine.stop();
  EXPECT_EQ(device.calls, QStringList{"free"});
  EXPECT_EQ(engine.MediaPlayer.Mode(), Modes::mpStopped);
}

// The application exists before any member that may start a timer.
struct WithApp {
  WithApp() { ensureApp(); }
};

struct CdRig : WithApp {
  // Real time: the time display must be seen at "00:01", which a faster
  // pump passes in a few tens of milliseconds, too quick for a test
  // thread that a loaded machine may hold up that long.
  Pump pump{1};
  Rig r;
  PlaybackController controller{r.playlist, EngineContext{r.xaudio, &pump.mixer, nullptr}, r.settings, r.view};
  PlaylistController adder{r.playlist, controller, r.view, r.home};
  SongPosition position{r.view, controller};
  QString cue = media("cd/disc.cue");

  // Plays item i of the list as a double-click would.
  void play(int i) {
    r.playlist.setSelectedIndex(i);
    adder.PlayListDblClick();
  }
  // Runs the position timer until pred holds.
  template <class P>
  bool tickUntil(P pred, int timeoutMs = 20000) {
    return testmedia::waitFor([&] {
      position.TimerSongPosTimer();
      return pred();
    }, timeoutMs);
  }
};

TEST(CdPlayerEngine, AddsTheDiscPlaysTrackTwoWholeAndStops) {
  CdRig cd;
  ASSERT_TRUE(cd.adder.AddMediaAudioCd(cd.cue));
  ASSERT_EQ(cd.r.playlist.count(), 3);
  EXPECT_EQ(cd.r.playlist.path(1), cd.cue + "/Track02.cda");
  EXPECT_EQ(cd.r.playlist.Playlist().at(1), "Track02.cda");
  cd.controller.restoreFlags(false, false, true);  // stop at the end
  cd.play(1);
  EXPECT_EQ(cd.controller.engineKind(), EngineKind::CdPlayer);
  EXPECT_TRUE(cd.r.view.errors.isEmpty()) << cd.r.view.errors.join('\n').toStdString();
  EXPECT_EQ(cd.r.view.seekMax, 3);  // 3.5 s
  EXPECT_EQ(cd.r.view.mixerLine, MixerLine::CdAudio);
  EXPECT_TRUE(cd.controller.IsPlaying());
  ASSERT_TRUE(cd.tickUntil([&] { return cd.r.view.timeCode == "00:01"; }));
  cd.position.TimeCodeMouseUp();
  EXPECT_EQ(cd.r.view.timeCode, "-00:02");
  ASSERT_TRUE(cd.tickUntil([&] { return !cd.controller.IsPlaying(); }));
  // The whole track was heard, its last half second too, and nothing of
  // the next.
  const auto out = mono(cd.pump.take(), 44100 * 8), ref = mono(testmedia::readWav(media("cd/track2.wav")), 44100 * 4);
  ASSERT_GT(ref.size(), size_t(44100 * 3.5));
  EXPECT_GT(correlation(out, ref, ref.size() - 2000), 0.99);
  size_t last = out.size();
  while (last > 0 && std::fabs(out[last - 1]) < 64) --last;
  EXPECT_NEAR(double(last - listening::firstAudible(out)), 44100 * 3.5, 600);
}

TEST(CdPlayerEngine, SeeksWithinTheTrackAndMovesOnToTheNext) {
  CdRig cd;
  ASSERT_TRUE(cd.adder.AddMediaAudioCd(cd.cue));
  cd.play(1);
  ASSERT_TRUE(cd.controller.IsPlaying());
  cd.r.view.seekPos = 2;
  cd.position.BarSeekHorzStopTracking();
  PlaybackEngine* e = cd.controller.engine(EngineKind::CdPlayer);
  EXPECT_EQ(e->position(), 2);
  EXPECT_EQ(static_cast<CdPlayerEngine*>(e)->CDPlayer.Mode(), Modes::mpPlaying);
  ASSERT_TRUE(cd.tickUntil([&] { return cd.controller.CurrentPath().endsWith("Track03.cda"); }));
  EXPECT_EQ(cd.controller.engineKind(), EngineKind::CdPlayer);
  EXPECT_EQ(cd.r.view.seekMax, 2);
  EXPECT_TRUE(cd.controller.IsPlaying());

  // Pause and Pause again on a CD track.
  cd.controller.togglePause();
  EXPECT_EQ(static_cast<CdPlayerEngine*>(e)->CDPlayer.Mode(), Modes::mpPaused);
  cd.controller.togglePause();
  EXPECT_EQ(static_cast<CdPlayerEngine*>(e)->CDPlayer.Mode(), Modes::mpPlaying);
}

// A track the disc does not have is a missing file; a name that is no
// track, or a drive that cannot be read, is an error box and nothing plays.
TEST(CdPlayerEngine, MissingTracksAndUnreadableDrives) {
  CdRig cd;
  ScopedEnv env;
  env.set("KORVO_CDROM", QFile::encodeName(cd.r.home + "no-drive"));
  cd.controller.PlayPath(cd.cue + "/Track09.cda");
  EXPECT_EQ(cd.r.view.title, "File Does Not Exist: " + cd.cue + "/Track09.cda");
  EXPECT_EQ(cd.controller.engineKind(), EngineKind::None);
  // The same from a list that starts with it: the message stays.
  const QString list = cd.r.home + "disc.m3u";
  ASSERT_TRUE(PlaylistFile::write(list, {cd.cue + "/Track09.cda", cd.cue + "/Track01.cda"}, nullptr));
  cd.controller.PlayPath(list);
  EXPECT_EQ(cd.r.view.trackName, "File Does Not Exist: " + cd.cue + "/Track09.cda");
  EXPECT_EQ(cd.r.view.title, "File Does Not Exist: " + cd.cue + "/Track09.cda");
  EXPECT_FALSE(cd.controller.IsPlaying());

  cd.controller.PlayPath(cd.cue + "/Intro.cda");
  ASSERT_EQ(cd.r.view.errors.size(), 1);
  EXPECT_TRUE(cd.r.view.errors[0].startsWith("Intro.cda: not a CD track")) << cd.r.view.errors[0].toStdString();
  EXPECT_EQ(cd.controller.engineKind(), EngineKind::CdPlayer);
  EXPECT_FALSE(cd.controller.IsPlaying());

  cd.r.view.title = "kept";
  cd.controller.PlayPath("D:\\Track05.cda");  // a Windows list's item: this machine's drive
  ASSERT_EQ(cd.r.view.errors.size(), 2);
  EXPECT_EQ(cd.r.view.errors[1], "D:\\Track05.cda: the CD drive " + cd.r.home + "no-drive is not there");
  EXPECT_EQ(cd.r.view.title, "kept");  // the rest of the start is skipped
  EXPECT_EQ(cd.r.settings.readString("Properties", "LastStream", ""), "");
  EXPECT_FALSE(cd.adder.AddMediaAudioCd(cd.r.home + "no-drive"));
  EXPECT_EQ(cd.r.view.errors.size(), 3);
}

// Disc images are read as their sheets mean them, from any folder: a FILE
// is found beside its sheet whatever it is called, and a sheet the CD
// library would mishandle or wait on for ever is refused with a reason.
TEST(CdAudioDevice, SheetsAreReadAsTheyMeanThemOrRefused) {
  const QString bin = media("cd/disc.bin");
  ASSERT_TRUE(QFile::exists(bin));
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("rip");
  QFile::copy(bin, dir.filePath("rip/album (1).bin"));
  QFile::copy(bin, dir.filePath("rip/plain.bin"));
  ::mkfifo(QFile::encodeName(dir.filePath("rip/pipe.bin")).constData(), 0600);
  const QByteArray cueTracks = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n"
                               "  TRACK 03 AUDIO\n    INDEX 01 00:05:38\n";
  const QByteArray tocTracks = "TRACK AUDIO\nFILE \"album (1).bin\" 0 00:02:00\n"
                               "TRACK AUDIO\nFILE \"album (1).bin\" 00:02:00 00:03:38\n";
  QByteArray many = "FILE \"album (1).bin\" BINARY\n";
  for (int t = 1; t <= 120; ++t) many += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 00:00:00\n").arg(t).toUtf8();
  struct Case {
    const char* sheet;
    QByteArray text;
    QList<int> tracks;
    const char* says;
  } cases[] = {
      {"album.cue", "FILE \"album (1).bin\" BINARY\n" + cueTracks, {1, 2, 3}, ""},
      {"plain.cue", "FILE plain.bin BINARY\n" + cueTracks, {1, 2, 3}, ""},
      {"album.toc", "CD_DA\n" + tocTracks, {1, 2}, ""},
      {"pipe.toc", "CD_DA\nTRACK AUDIO\nFILE \"pipe.bin\" 0 00:02:00\n", {}, "pipe.bin is not a regular file"},
      {"pipe.cue", "FILE \"pipe.bin\" BINARY\n" + cueTracks, {}, "pipe.bin is not a regular file"},
      {"gone.cue", "FILE \"gone.bin\" BINARY\n" + cueTracks, {}, "gone.bin is not there"},
      {"system.cue", "FILE \"/etc/passwd\" BINARY\n" + cueTracks, {}, "outside the sheet's folder"},
      {"climb.toc", "CD_DA\nTRACK AUDIO\nFILE \"../../../../../../../../etc/passwd\" 0 00:00:10\n", {},
       "outside the sheet's folder"},
      {"twice.cue", "FILE \"album (1).bin\" BINARY\n" + cueTracks + cueTracks, {}, "out of order"},
      {"many.cue", many, {}, "more than 99 tracks"},
      // Found by the fuzz target: a toc track without a mode made the CD
      // library divide by zero.
      {"nomode.toc", "CD_DA\nTRACK\nFILE \"album (1).bin\" 0\n", {}, "names no mode"},
      {"nomode.cue", "FILE \"album (1).bin\" BINARY\n  TRACK 01\n    INDEX 01 00:00:00\n", {}, "names no mode"},
      {"joined.toc", "CD_DA\nTRACK AUDIO\nFILE \"album (1).bin\" 0 00:01:00\nFILE \"album (1).bin\" 00:01:00 00:01:00\n", {},
       "several files into one track"},
      {"nofile.cue", cueTracks, {}, "names no file"},
      {"binary.cue", QByteArray("FILE \"album (1).bin\" BINARY\n\0", 29) + cueTracks, {}, "not text"},
      {"huge.cue", "FILE \"album (1).bin\" BINARY\n" + cueTracks + QByteArray(300 * 1024, ' '), {}, "larger"},
  };
  for (const Case& c : cases) {
    const QString sheet = dir.filePath(QStringLiteral("rip/") + c.sheet);
    testmedia::writeFile(sheet, c.text);
    QString error;
    EXPECT_EQ(CdAudioDevice::audioTracks(sheet, &error), c.tracks) << c.sheet << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(c.says)) << c.sheet << ": " << error.toStdString();
  }
  // The disc named by a sheet in another folder plays its audio.
  QString error;
  auto disc = CdAudioDevice::open(dir.filePath("rip/album.cue"), &error);
  ASSERT_TRUE(disc) << error.toStdString();
  std::vector<float> samples(44100 * 2);
  EXPECT_EQ(disc->read(samples.data(), 44100), 44100u);
  EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.2f);
}

// As a user meets a hostile sheet: a playlist entry "…/sheet.cue/Track01.cda"
// (a list from the web is enough) with a disc file of the sheet's own name
// beside it, which is all the CD library needs to read the sheet. The
// sheet with its tracks written twice, one of 120 entries and the fuzz
// seeds each say why or play; none brings the player down.
TEST(CdPlayerEngine, HostileSheetsInAPlaylistEntrySayWhy) {
  CdRig cd;
  QTemporaryDir dir;
  QByteArray twice = "FILE \"sheet.bin\" BINARY\n";
  for (int round = 0; round < 2; ++round)
    for (int t = 1; t <= 99; ++t)
      twice += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 00:%2:00\n").arg(t, 2, 10, QChar('0')).arg(t % 60).toUtf8();
  QByteArray many = "FILE \"sheet.bin\" BINARY\n";
  for (int t = 1; t <= 120; ++t) many += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 00:00:00\n").arg(t).toUtf8();
  QList<QPair<QString, QByteArray>> sheets{{"twice.cue", twice}, {"many.cue", many}};
  for (const QFileInfo& seed : QDir(QStringLiteral(KORVO_SOURCE_DIR "/tests/fuzz/corpus/disc_sheet")).entryInfoList(QDir::Files)) {
    const QByteArray bytes = testmedia::readFile(seed.filePath());
    // A seed's first byte chooses the kind; its disc file is "disc.bin".
    sheets.append({"seed-" + seed.fileName() + (bytes.at(0) % 2 == 0 ? ".cue" : ".toc"),
                   bytes.mid(1).replace("disc.bin", "sheet.bin")});
  }
  QFile::copy(media("cd/disc.bin"), dir.filePath("sheet.bin"));
  for (const auto& [name, text] : sheets) {
    const QString sheet = dir.filePath(name);
    testmedia::writeFile(sheet, text);
    QFile::link(dir.filePath("sheet.bin"), sheet.left(sheet.size() - 4) + ".bin");
    cd.r.view.errors.clear();
    cd.controller.PlayPath(sheet + "/Track01.cda");
    const bool refused = !cd.r.view.errors.isEmpty() || cd.r.view.title.startsWith("File Does Not Exist");
    EXPECT_TRUE(refused || cd.controller.IsPlaying()) << name.toStdString();
    if (!name.startsWith("seed-")) {
      EXPECT_TRUE(refused) << name.toStdString();
    }
    cd.controller.stop();
  }
}

TEST(CdAudioDevice, TrackNamesAndDrives) {
  struct Case {
    const char* path;
    int track;
  } cases[] = {{"/dev/sr0/Track05.cda", 5}, {"D:\\Track12.cda", 12}, {"/x/track7.CDA", 7},  {"/x/Track.cda", 0},
               {"/x/Track05.cda.mp3", 0},   {"/x/Song05.cda", 0},     {"/x/Track05x.cda", 0}, {"Track099.cda", 99}};
  for (const Case& c : cases) EXPECT_EQ(CdAudioDevice::trackNumber(c.path), c.track) << c.path;
  EXPECT_EQ(CdAudioDevice::itemPath("/dev/sr0", 3), "/dev/sr0/Track03.cda");
  QProcessEnvironment env;
  env.insert("KORVO_CDROM", "/dev/sr7");
  const QString cue = media("cd/disc.cue");
  EXPECT_EQ(CdAudioDevice::driveFor(cue + "/Track02.cda", env), cue);
  EXPECT_EQ(CdAudioDevice::driveFor("/nowhere/Track02.cda", env), "/dev/sr7");
  EXPECT_EQ(CdAudioDevice::driveFor("D:\\Track02.cda", env), "/dev/sr7");
}

// A format-0 file: tempo 120 bpm at tick 0, 240 bpm from tick 192, the end
// at tick 384, 96 ticks to the quarter: 1 s, then half a second.
TEST(Smf, TempoMapLengthAndDamagedFiles) {
  Smf smf;
  QString why;
  ASSERT_TRUE(smf.parse(twoTempoSong(), &why)) << why.toStdString();
  EXPECT_EQ(smf.endTick(), 384);
  EXPECT_DOUBLE_EQ(smf.lengthMs(), 1500.0);
  EXPECT_DOUBLE_EQ(smf.msAt(96), 500.0);
  EXPECT_EQ(smf.tickAt(1250), 288);
  EXPECT_EQ(smf.tickAt(-5), 0);

  struct Case {
    QByteArray bytes;
    const char* says;
  } bad[] = {{"", "not a MIDI file"},
             {"RIFF\0\0\0\0RMIDdata", "not a MIDI file"},
             {QByteArray("MThd\0\0\0\x06\0\x03\0\x01\0\x60", 14), "format 3"},
             {QByteArray("MThd\0\0\0\x06\0\x00\0\x01\0\x00", 14), "not a MIDI file"},
             {QByteArray("MThd\0\0\0\x06\0\x01\0\x00\0\x60", 14), "no tracks"}};
  for (const Case& c : bad) {
    EXPECT_FALSE(smf.parse(c.bytes, &why));
    EXPECT_TRUE(why.contains(c.says)) << why.toStdString();
  }
  // Deltas of 2^28 - 1 ticks, many of them, add up to a song longer than a
  // day: refused rather than overflowing the length. A tempo of 0 is
  // damage: the tempo before it holds.
  const auto song = [](const QByteArray& track) {
    QByteArray smf("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk", 18);
    for (int shift : {24, 16, 8, 0}) smf += char((track.size() >> shift) & 0xff);
    return smf + track;
  };
  QByteArray huge;
  for (int i = 0; i < 64; ++i) huge += QByteArray("\xff\xff\xff\x7f\xff\x01\x00", 7);
  EXPECT_FALSE(smf.parse(song(huge + QByteArray("\x00\xff\x2f\x00", 4)), &why));
  EXPECT_TRUE(why.contains("more than a day")) << why.toStdString();
  ASSERT_TRUE(smf.parse(song(QByteArray("\x00\xff\x51\x03\x00\x00\x00\x00\x90\x3c\x40\x60\x80\x3c\x00\x00\xff\x2f\x00", 19)),
                        &why)) << why.toStdString();
  EXPECT_DOUBLE_EQ(smf.lengthMs(), 500.0);
  EXPECT_EQ(smf.tickAt(250), 48);

  // Every cut of a good file, and one with its bytes flipped, reads without
  // fault (the sanitizers watch); a cut inside the track still plays.
  const QByteArray good = twoTempoSong();
  for (int n = 0; n <= good.size(); ++n) smf.parse(good.left(n), &why);
  EXPECT_TRUE(smf.parse(good.left(good.size() - 4), &why));
  QByteArray flipped = good;
  for (qsizetype i = 14; i < flipped.size(); ++i) flipped[i] = char(~flipped[i]);
  smf.parse(flipped, &why);

  // The fixtures' music ends where their length says: fluidsynth's
  // rendering is loud up to about there (it lets the last voices ring on).
  for (const char* name : {"memory.mid", "TRANSIT1.MID"}) {
    const QString file = testmedia::fixture(name);
    const std::vector<double> rendered = mono(testmedia::readWav(media(QString("midi/") + name + ".wav")), SIZE_MAX);
    if (file.isEmpty() || rendered.empty()) continue;
    ASSERT_TRUE(smf.parse(testmedia::readFile(file), &why)) << name;
    size_t lastLoud = rendered.size();
    while (lastLoud > 0 && std::fabs(rendered[lastLoud - 1]) < 328) --lastLoud;  // -40 dB
    EXPECT_LT(lastLoud * 1000.0 / 44100, smf.lengthMs() + 1000) << name;
    EXPECT_GT(lastLoud * 1000.0 / 44100, smf.lengthMs() - 8000) << name;
  }
}

TEST(SoundFonts, TheNamedFileThenFluidR3ThenTimGM6mbThenAny) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home"), a = dir.filePath("a"), b = dir.filePath("b");
  for (const QString& d : {home, a, b}) QDir().mkpath(d + "/sounds/sf2");
  QProcessEnvironment env;
  env.insert("XDG_DATA_HOME", home);
  env.insert("XDG_DATA_DIRS", a + ":" + b);
  EXPECT_EQ(SoundFonts::searchDirs(env), (QStringList{home + "/sounds/sf2", a + "/sounds/sf2", b + "/sounds/sf2"}));
  QString why;
  EXPECT_EQ(SoundFonts::find(env, &why), "");
  EXPECT_TRUE(why.startsWith("no SoundFont found: there is no FluidR3_GM.sf2")) << why.toStdString();
  struct Step {
    QString add;
    QString expect;
  } steps[] = {{b + "/sounds/sf2/zz-other.sf2", b + "/sounds/sf2/zz-other.sf2"},
               {home + "/sounds/sf2/yy-mine.sf2", home + "/sounds/sf2/yy-mine.sf2"},
               {b + "/sounds/sf2/TimGM6mb.sf2", b + "/sounds/sf2/TimGM6mb.sf2"},
               {b + "/sounds/sf2/FluidR3_GM.sf2", b + "/sounds/sf2/FluidR3_GM.sf2"}};
  for (const Step& s : steps) {
    testmedia::writeFile(s.add, "sf2");
    EXPECT_EQ(SoundFonts::find(env, &why), s.expect);
  }
  env.insert("KORVO_SOUNDFONT", dir.filePath("gone.sf2"));
  EXPECT_EQ(SoundFonts::find(env, &why), b + "/sounds/sf2/FluidR3_GM.sf2");
  testmedia::writeFile(dir.filePath("mine.sf2"), "sf2");
  env.insert("KORVO_SOUNDFONT", dir.filePath("mine.sf2"));
  EXPECT_EQ(SoundFonts::find(env, &why), dir.filePath("mine.sf2"));
}

}  // namespace
