#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

#include "audio/Mixer.h"
#include "playback/xaudio/TXaudioPlayer.h"
#include "support/TestMedia.h"

namespace {

int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};

// A real player on a mixer that a pump thread drains faster than real
// time, so whole files play in a fraction of their length.
struct PlayerRig {
  QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  Mixer mixer;
  std::atomic<bool> pumping{true};
  std::atomic<uint64_t> heard{0};
  std::atomic<double> energy{0};
  std::atomic<uint64_t> sounding{0};  // frames that were not silent
  std::thread pump;
  std::unique_ptr<TXaudioPlayer> player = std::make_unique<TXaudioPlayer>(mixer);
  QStringList events;
  QList<unsigned> positions;
  unsigned duration = 0;
  int kbps = 0, hz = 0;

  // speed: how many times faster than real time the mixer is drained.
  explicit PlayerRig(int speed = 4) {
    QObject::connect(player.get(), &TXaudioPlayer::NotifyPlayerState, [this](int s) { events << QString("state %1").arg(s); });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyNack, [this](int c) { events << QString("nack %1").arg(c); });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputName, [this](const QString& n) { events << "name " + n; });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputDuration, [this](unsigned d) { duration = d; events << "duration"; });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputStreamInfo, [this](int k, int h) { kbps = k; hz = h; });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputPosition, [this](unsigned o, unsigned r) {
      positions << o;
      EXPECT_EQ(r, 400u);
    });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputTimecode, [this](int h, int m, int s, int) {
      events << QString::asprintf("time %02d:%02d:%02d", h, m, s);
    });
    pump = std::thread([this, speed] {
      std::vector<float> buf(Mixer::kMaxRenderFrames * 2);
      while (pumping) {
        const size_t n = std::min<size_t>(Mixer::kMaxRenderFrames, size_t(88 * speed));
        mixer.render(buf.data(), n);
        double e = 0;
        uint64_t loud = 0;
        for (size_t i = 0; i < n; ++i) {
          e += double(buf[2 * i]) * buf[2 * i] + double(buf[2 * i + 1]) * buf[2 * i + 1];
          loud += buf[2 * i] != 0.0f || buf[2 * i + 1] != 0.0f;
        }
        energy = energy + e;
        sounding += loud;
        heard += n;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~PlayerRig() {
    player.reset();
    pumping = false;
    pump.join();
  }
  // Runs the event loop until pred holds or timeoutMs passes.
  template <class P>
  bool waitFor(P pred, int timeoutMs = 10000) {
    return testmedia::waitProcessingEvents(pred, timeoutMs);
  }
  bool saw(const QString& e) const { return events.contains(e); }
};

TEST(TXaudioPlayer, PlaysAFileToItsEnd) {
  QTemporaryDir dir;
  const QString mp3 = dir.filePath("sweep.mp3");
  if (!testmedia::makeMp3(mp3, 3.0)) GTEST_SKIP() << "sox and lame are needed";
  PlayerRig r;
  r.player->InputOpen(mp3);
  r.player->Play();
  ASSERT_TRUE(r.waitFor([&] { return r.saw("state 3"); }));
  // Reports in the order the controller relies on.
  const int name = r.events.indexOf("name " + mp3), duration = r.events.indexOf("duration");
  EXPECT_GE(name, 0);
  EXPECT_LT(name, duration);
  EXPECT_EQ(r.duration, 3u);
  EXPECT_EQ(r.kbps, 128);
  EXPECT_EQ(r.hz, 44100);
  EXPECT_TRUE(r.saw("time 00:00:00"));
  EXPECT_TRUE(r.saw("time 00:00:02"));
  ASSERT_FALSE(r.positions.isEmpty());
  EXPECT_EQ(r.positions.last(), 400u);
  EXPECT_TRUE(std::is_sorted(r.positions.begin(), r.positions.end()));
  EXPECT_GT(r.energy.load(), 0.0);
}

TEST(TXaudioPlayer, DurationWithAndWithoutXingHeader) {
  QTemporaryDir dir;
  const QString cbr = dir.filePath("noxing.mp3"), vbr = dir.filePath("vbr.mp3"), mono = dir.filePath("mono.mp3");
  if (!testmedia::makeMp3(cbr, 5.0, 44100, 2, "-t") || !testmedia::makeMp3(vbr, 7.0, 44100, 2, "-V 4") ||
      !testmedia::makeMp3(mono, 4.0, 22050, 1))
    GTEST_SKIP() << "sox and lame are needed";
  struct Case {
    QString file;
    unsigned seconds;
    int hz;
  } cases[] = {{cbr, 5, 44100}, {vbr, 7, 44100}, {mono, 4, 22050}};
  for (const Case& c : cases) {
    PlayerRig r;
    r.player->InputOpen(c.file);
    ASSERT_TRUE(r.waitFor([&] { return r.saw("duration"); }));
    EXPECT_EQ(r.duration, c.seconds) << c.file.toStdString();
    r.waitFor([&] { return r.hz != 0; }, 2000);
    EXPECT_EQ(r.hz, c.hz);
  }
}

TEST(TXaudioPlayer, RefusesWhatItCannotOpen) {
  QTemporaryDir dir;
  testmedia::writeFile(dir.filePath("empty.mp3"), "");
  testmedia::writeFile(dir.filePath("text.mp3"), QByteArray("This is not MPEG audio at all.\n").repeated(2000));
  QDir().mkpath(dir.filePath("folder.mp3"));
  for (const QString& f : {dir.filePath("empty.mp3"), dir.filePath("text.mp3"), dir.filePath("folder.mp3"),
                           dir.filePath("missing.mp3")}) {
    PlayerRig r;
    r.player->InputOpen(f);
    r.player->Play();
    ASSERT_TRUE(r.waitFor([&] { return r.saw("nack 3"); })) << f.toStdString();
    EXPECT_EQ(r.events.first(), "nack 7") << f.toStdString();
  }
}

// Sound of another kind named as MPEG audio (a download saved as .mp3)
// is refused by its own name: the decoder would find false frames in it
// and play loud noise. A tag in front of it hides nothing, and an MP3
// behind a tag longer than the bytes first read still plays.
TEST(TXaudioPlayer, OtherKindsOfSoundNamedMp3AreRefusedByTheirNames) {
  QTemporaryDir dir;
  const QString mp3 = dir.filePath("tone.mp3");
  if (!testmedia::makeMp3(mp3, 2.0)) GTEST_SKIP() << "sox and lame are needed";
  // Made by ffmpeg in the test media step.
  const QString kinds = QStringLiteral(KORVO_TEST_MEDIA "/other-kinds/");
  ASSERT_TRUE(QFileInfo::exists(kinds + "done")) << "the test media step did not make " << kinds.toStdString();
  struct Case {
    const char* name;
    const char* kind;
  } cases[] = {{"m4a.mp3", "MP4"}, {"adts.mp3", "AAC"}, {"flac.mp3", "FLAC"}, {"ogg.mp3", "Ogg"}};
  // An ID3v2 tag of 40 000 bytes, as one with a cover picture is.
  QByteArray tag = QByteArray("ID3\x03\x00\x00", 6);
  const int size = 40000 - 10;
  for (int shift : {21, 14, 7, 0}) tag += char((size >> shift) & 0x7f);
  tag += QByteArray(size, '\0');
  QStringList files;
  for (const Case& c : cases) {
    const QString plain = kinds + c.name, tagged = dir.filePath(QString("tagged-") + c.name);
    testmedia::writeFile(tagged, tag + testmedia::readFile(plain));
    files << plain << tagged;
  }
  const QString taggedMp3 = dir.filePath("tagged.mp3");
  testmedia::writeFile(taggedMp3, tag + testmedia::readFile(mp3));

  // One player for them all, as one window has.
  PlayerRig r(50);
  QStringList reasons;
  QObject::connect(r.player.get(), &TXaudioPlayer::NotifyNack, [&](int command, const QString& why) {
    if (command == 7) reasons << why;  // InputOpen's; Play's follows
  });
  for (int i = 0; i < files.size(); ++i) {
    r.player->InputOpen(files[i]);
    r.player->Play();
    ASSERT_TRUE(r.waitFor([&] { return reasons.size() > i; }, 30000)) << files[i].toStdString();
    EXPECT_EQ(reasons[i], QString("the file holds %1 audio, not MPEG audio").arg(cases[i / 2].kind))
        << files[i].toStdString();
  }
  EXPECT_EQ(double(r.energy), 0.0);
  r.events.clear();
  r.player->InputOpen(taggedMp3);
  r.player->Play();
  ASSERT_TRUE(r.waitFor([&] { return r.saw("state 3") || r.saw("nack 7"); }, 30000));
  EXPECT_TRUE(r.saw("state 3")) << r.events.join(", ").toStdString();
  EXPECT_GT(double(r.energy), 0.0);
}

TEST(TXaudioPlayer, StopRewindsAndKeepsTheInputOpen) {
  QTemporaryDir dir;
  const QString mp3 = dir.filePath("s.mp3");
  if (!testmedia::makeMp3(mp3, 20.0)) GTEST_SKIP() << "sox and lame are needed";
  PlayerRig r(2);
  r.player->InputOpen(mp3);
  r.player->Play();
  ASSERT_TRUE(r.waitFor([&] { return r.saw("time 00:00:02"); }));
  r.player->Stop();
  ASSERT_TRUE(r.waitFor([&] { return r.saw("state 0"); }));
  r.events.clear();
  r.player->Play();  // no InputOpen: the input stayed open, from the start
  ASSERT_TRUE(r.waitFor([&] { return r.saw("time 00:00:01"); }));
  EXPECT_EQ(r.events.filter("time").first(), "time 00:00:00");
  EXPECT_FALSE(r.saw("nack 3"));

  // A seek to the middle reports from there, dropping the old positions.
  r.positions.clear();
  r.player->InputSeek(200, 400);
  ASSERT_TRUE(r.waitFor([&] { return !r.positions.isEmpty(); }));
  EXPECT_NEAR(double(r.positions.first()), 200.0, 2.0);

  // Pause holds the position.
  r.player->Pause();
  ASSERT_TRUE(r.waitFor([&] { return r.saw("state 2"); }));
  r.positions.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QCoreApplication::processEvents();
  EXPECT_TRUE(r.positions.isEmpty());
}

TEST(TXaudioPlayer, FixturesAndBrokenFiles) {
  const char* names[] = {"id3v1.mp3", "mp1Layer1.mp1", "mp1Layer2.mp1", "mp2Layer1.mp2", "mp2Layer2.mp2",
                         "garbage_before_header.mp3", "truncated_frame.mp3", "different_bitrates_modes.mp3"};
  for (const char* n : names) {
    const QString f = testmedia::fixture(n);
    if (f.isEmpty()) GTEST_SKIP() << "tests/fixtures is not here";
    PlayerRig r(50);
    r.player->InputOpen(f);
    r.player->Play();
    ASSERT_TRUE(r.waitFor([&] { return r.saw("state 3") || r.saw("nack 7"); }, 30000)) << n;
    EXPECT_TRUE(r.saw("state 3")) << n << " " << r.events.join(", ").toStdString();
  }
  // A file cut off in the middle of a frame ends as the end of the input.
  QTemporaryDir dir;
  const QString mp3 = dir.filePath("whole.mp3");
  if (!testmedia::makeMp3(mp3, 4.0)) GTEST_SKIP() << "sox and lame are needed";
  const QByteArray whole = testmedia::readFile(mp3);
  testmedia::writeFile(dir.filePath("cut.mp3"), whole.left(whole.size() / 2 + 77));
  PlayerRig r(50);
  r.player->InputOpen(dir.filePath("cut.mp3"));
  r.player->Play();
  EXPECT_TRUE(r.waitFor([&] { return r.saw("state 3"); }));
}

// A file joined from parts of different rates (a recording cut and glued
// by a simple tool) plays each part at its own rate: 2 s at 44.1 kHz then
// 4 s at 22.05 kHz are 6 s of sound, not 4 s with the second part an
// octave high.
TEST(TXaudioPlayer, APartAtAnotherRatePlaysAtItsOwn) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.mp3"), b = dir.filePath("b.mp3"), joined = dir.filePath("joined.mp3");
  if (!testmedia::makeMp3(a, 2.0) || !testmedia::makeMp3(b, 4.0, 22050, 1)) GTEST_SKIP() << "sox and lame are needed";
  testmedia::writeFile(joined, testmedia::readFile(a) + testmedia::readFile(b));
  PlayerRig r(8);
  r.player->InputOpen(joined);
  r.player->Play();
  ASSERT_TRUE(r.waitFor([&] { return r.saw("state 3"); }, 20000));
  EXPECT_NEAR(double(r.sounding.load()) / Mixer::kRate, 6.0, 0.2);
}

TEST(TXaudioPlayer, EqualizerLevelsAreAudible) {
  EXPECT_DOUBLE_EQ(TXaudioPlayer::bandGainDb(40), 12.0);
  EXPECT_DOUBLE_EQ(TXaudioPlayer::bandGainDb(-40), -12.0);
  EXPECT_DOUBLE_EQ(TXaudioPlayer::bandGainDb(0), 0.0);
  EXPECT_DOUBLE_EQ(TXaudioPlayer::bandGainDb(127), 12.0);

  QTemporaryDir dir;
  const QString mp3 = dir.filePath("eq.mp3");
  if (!testmedia::makeMp3(mp3, 2.0)) GTEST_SKIP() << "sox and lame are needed";
  double energies[3] = {};
  const int levels[3] = {0, -40, 40};
  for (int i = 0; i < 3; ++i) {
    PlayerRig r(50);
    if (levels[i] != 0) {
      CodecEqualizer eq;
      eq.fill(int8_t(levels[i]));
      r.player->SetCodecEqualizer(eq);
    }
    r.player->InputOpen(mp3);
    r.player->Play();
    ASSERT_TRUE(r.waitFor([&] { return r.saw("state 3"); }));
    energies[i] = r.energy;
  }
  // -12 dB is a sixteenth of the power; +12 dB on every band, less the
  // half of it taken off for headroom, four times (give or take the soft
  // limiter and the band edges).
  EXPECT_LT(energies[1], energies[0] / 8);
  EXPECT_GT(energies[2], energies[0] * 3);
  EXPECT_LT(energies[2], energies[0] * 4.5);
}

}  // namespace

namespace {

// Players come and go (a window per test, a player per window): each gives
// its mixer input back, and one that finds none refuses to play instead of
// decoding into nothing.
TEST(TXaudioPlayer, GivesItsMixerInputBackAndRefusesWithoutOne) {
  QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  (void)app;
  Mixer mixer;
  for (int i = 0; i < 3 * Mixer::kMaxSources; ++i) TXaudioPlayer player(mixer);
  EXPECT_EQ(mixer.sourceCount(), 0);

  std::vector<AudioSource*> taken;
  for (int i = 0; i < Mixer::kMaxSources; ++i) taken.push_back(mixer.addSource(MixerLine::Midi, 16));
  TXaudioPlayer starved(mixer);
  QList<int> nacks;
  QObject::connect(&starved, &TXaudioPlayer::NotifyNack, [&](int c) { nacks << c; });
  starved.InputOpen("/no/matter.mp3");
  starved.Play();
  testmedia::waitFor([&] {
    QCoreApplication::processEvents();
    return nacks.size() == 2;
  }, 5000);
  EXPECT_EQ(nacks, QList<int>({XaudioCommand::InputOpen, XaudioCommand::Play}));
  for (AudioSource* s : taken) mixer.removeSource(s);
}

}  // namespace
