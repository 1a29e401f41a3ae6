// Internet radio through the MPEG player: a small ICY server on loopback
// serves an MP3 at its bit rate (with jitter, drops, redirects, playlists
// and the ways servers go wrong), and a listener takes the mixer's output
// in real time, as a sound card would.
#include <QCoreApplication>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "audio/Mixer.h"
#include "playback/xaudio/HttpStream.h"
#include "playback/xaudio/IcyDemuxer.h"
#include "playback/xaudio/TXaudioPlayer.h"
#include "support/IcyServer.h"
#include "support/Listening.h"
#include "support/TestMedia.h"

namespace {

using listening::correlation;
using listening::mono;

int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};

const QString kMp3 = QStringLiteral(KORVO_TEST_MEDIA "/20s-44100hz-2ch.mp3");
const QString kRef = QStringLiteral(KORVO_TEST_MEDIA "/stream/20s.ref.wav");

// Takes the mixer's output in real time, a little at a time, and keeps it.
struct Listener {
  Mixer mixer;
  std::atomic<bool> on{true};
  std::mutex m;
  std::vector<int16_t> heard;
  std::thread t;
  Listener() {
    t = std::thread([this] {
      const auto start = std::chrono::steady_clock::now();
      uint64_t done = 0;
      std::vector<float> buf(Mixer::kMaxRenderFrames * 2);
      while (on) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t due = uint64_t(elapsed * Mixer::kRate);
        while (done < due) {
          const size_t n = size_t(std::min<uint64_t>(due - done, Mixer::kMaxRenderFrames));
          mixer.render(buf.data(), n);
          std::lock_guard<std::mutex> lock(m);
          for (size_t i = 0; i < n * 2; ++i) heard.push_back(int16_t(std::lround(std::clamp(buf[i], -1.0f, 1.0f) * 32767)));
          done += n;
        }
      }
    });
  }
  ~Listener() {
    on = false;
    t.join();
  }
  std::vector<double> take() {
    std::lock_guard<std::mutex> lock(m);
    return mono(heard, SIZE_MAX);
  }
  size_t frames() {
    std::lock_guard<std::mutex> lock(m);
    return heard.size() / 2;
  }
};

// The player on a listener, with what it tells.
struct Radio {
  QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  Listener ear;
  std::unique_ptr<TXaudioPlayer> player = std::make_unique<TXaudioPlayer>(ear.mixer);
  QStringList events, titles;
  QList<size_t> titleHeardAt;  // frames heard when each title came
  QString nackReason;
  unsigned duration = 99;
  int kbps = 0, hz = 0;
  std::vector<unsigned> positions;

  Radio() {
    QObject::connect(player.get(), &TXaudioPlayer::NotifyPlayerState, [this](int s) { events << QString("state %1").arg(s); });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyNack, [this](int c, const QString& why) {
      events << QString("nack %1").arg(c);
      nackReason = why;
    });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputDuration, [this](unsigned d) { duration = d; });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputStreamInfo, [this](int k, int h) { kbps = k, hz = h; });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyInputPosition, [this](unsigned o, unsigned) { positions.push_back(o); });
    QObject::connect(player.get(), &TXaudioPlayer::NotifyStreamTitle, [this](const QString& t) {
      titles << t;
      titleHeardAt << ear.frames();
    });
  }
  ~Radio() { player.reset(); }
  void play(const QString& url) {
    player->InputOpen(url);
    player->Play();
  }
  template <class P>
  bool waitFor(P pred, int timeoutMs) {
    return testmedia::waitProcessingEvents(pred, timeoutMs);
  }
  void runFor(int ms) {
    waitFor([] { return false; }, ms);
  }
};

// The longest run of digital silence after the first sound, in frames.
size_t longestGap(const std::vector<double>& v, size_t from, size_t to) {
  size_t best = 0, run = 0;
  for (size_t i = from; i < std::min(to, v.size()); ++i) {
    run = v[i] == 0 ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

IcyServer::Options station() {
  IcyServer::Options o;
  o.mp3 = testmedia::readFile(kMp3);
  return o;
}

TEST(IcyDemuxer, TakesOutMetadataWhereverTheBytesBreak) {
  // 10 audio bytes, a block with a title, 10 more, an empty block, 5 more.
  std::string stream = "0123456789";
  std::string block = "StreamTitle='It''s a Song';StreamUrl='';";
  block.resize(48, '\0');
  stream += char(3) + block + "abcdefghij" + char(0) + "ABCDE";
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    IcyDemuxer d(10);
    std::string audio;
    std::vector<IcyDemuxer::Title> titles;
    d.feed(stream.data(), cut, audio, titles);
    d.feed(stream.data() + cut, stream.size() - cut, audio, titles);
    EXPECT_EQ(audio, "0123456789abcdefghijABCDE") << cut;
    ASSERT_EQ(titles.size(), 1u) << cut;
    EXPECT_EQ(titles[0].text, "It''s a Song");
    EXPECT_EQ(titles[0].audioOffset, 10u);
  }
  struct Case {
    std::string block, title;
  } cases[] = {{"StreamTitle='Artist - Title';", "Artist - Title"},
               {"StreamTitle='Rock 'n' Roll';StreamUrl='x';", "Rock 'n' Roll"},
               {std::string("StreamTitle='Padded'\0\0\0", 23), "Padded"},
               {"StreamUrl='only';", ""},
               {"StreamTitle='';", ""}};
  for (const Case& c : cases) EXPECT_EQ(IcyDemuxer::streamTitle(c.block), c.title) << c.block;
  // Titles in UTF-8 read as such; the older stations' Windows-1252 (or
  // Latin-1) ones too, instead of turning into replacement characters.
  const struct {
    const char* sent;
    const char16_t* shown;
  } texts[] = {{"Beyonc\xc3\xa9 \xe2\x80\x93 Halo", u"Beyonc\u00e9 \u2013 Halo"},
               {"Beyonc\xe9 - Halo", u"Beyonc\u00e9 - Halo"},
               {"\x93Quoted\x94 \x80 5 \x96 caf\xe9", u"\u201cQuoted\u201d \u20ac 5 \u2013 caf\u00e9"},
               {"Plain", u"Plain"},
               {"", u""},
               // What a terminal or a panel would obey is dropped; a line
               // break becomes a blank.
               {"\x1b]0;owned\x07\x1b[2JSong\x1b[0m", u"]0;owned[2JSong[0m"},
               {"Two\r\nLines\tand\x7f\x01", u"Two  Lines and"},
               {"\xe2\x80\xae" "desrever\xe2\x81\xa6 x\xe2\x81\xa9\xc2\x9b", u"desrever x"},
               {"caf\xe9!\x81\x9d\x1b", u"caf\u00e9!"}};
  for (const auto& t : texts) EXPECT_EQ(IcyDemuxer::readable(t.sent), QString::fromUtf16(t.shown)) << t.sent;
  IcyDemuxer none(0);
  std::string audio;
  std::vector<IcyDemuxer::Title> titles;
  none.feed("abc\x01xyz", 7, audio, titles);
  EXPECT_EQ(audio, std::string("abc\x01xyz"));
}

// At its own bit rate, 300 ms late now and then: the player plays it as
// ffmpeg decodes the file, without a gap once started, with each title
// shown when its music is heard.
// The playlist a station link leads to: its first http(s) stream, with
// lines ended any way, and nothing that could carry a control character
// into the next request.
TEST(Stream, TheFirstStreamOfAStationPlaylist) {
  const struct {
    const char* body;
    const char* expected;
  } cases[] = {
      {"[playlist]\nFile1=file:///etc/passwd\nFile2= http://r.example/live \n", "http://r.example/live"},
      {"#EXTM3U\r\n#EXTINF:-1,R\r\nHTTPS://r.example/s\r\n", "HTTPS://r.example/s"},
      {"[playlist]\rFile1=http://a.example/1\rFile2=http://b.example/2\r", "http://a.example/1"},
      {"http://a.example/x\x01y\nhttp://b.example/ok\n", "http://b.example/ok"},
      {"ftp://x/y\nrelative.mp3\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpStream::firstStreamIn(c.body), c.expected) << c.body;
}

TEST(Stream, PlaysAsTheFileDecodesWithTitlesOnTimeAndNoGaps) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  o.jitterMs = 300;
  o.titles = {{0, "First Song"}, {4, "Second Song"}};
  IcyServer server(o);
  Radio r;
  r.play(server.url());
  r.runFor(7500);
  const std::vector<double> out = r.ear.take();
  const size_t first = listening::firstAudible(out);
  ASSERT_LT(first, out.size()) << "nothing was heard";
  EXPECT_FALSE(r.events.contains("nack 3") || r.events.contains("nack 7")) << r.nackReason.toStdString();
  // 20 ms of silence would be a drop-out; a sweep has no such pause.
  EXPECT_LT(longestGap(out, first, out.size() - 4410), 882u);
  const auto ref = mono(testmedia::readWav(kRef), SIZE_MAX);
  EXPECT_GT(correlation(out, ref, 44100 * 5), 0.99);
  EXPECT_EQ(r.kbps, 128);
  EXPECT_EQ(r.hz, 44100);
  EXPECT_EQ(r.duration, 0u);
  for (unsigned p : r.positions) EXPECT_EQ(p, 0u);  // no seek bar for a stream
  ASSERT_EQ(r.titles, (QStringList{"Korvo Test Radio", "First Song", "Second Song"}));
  // "Second Song" begins 4 s into the music: shown then, not when sent.
  const double shownAt = double(r.titleHeardAt[2] - first) / 44100;
  EXPECT_NEAR(shownAt, 4.0, 0.6);
}

// An output that holds what it takes for a while (a sound server's
// buffers) delays what is heard: each title waits for its music to come
// out of the output, not only for the mixer to take it.
TEST(Stream, TitlesWaitForTheOutputsLatency) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  o.titles = {{0, "First Song"}, {3, "Second Song"}};
  IcyServer server(o);
  Radio r;
  constexpr double kLatency = 0.8;
  r.ear.mixer.setOutputLatencyFrames(size_t(kLatency * Mixer::kRate));
  r.play(server.url());
  ASSERT_TRUE(r.waitFor([&] { return r.titles.contains("Second Song"); }, 10000)) << r.titles.join('|').toStdString();
  const size_t first = listening::firstAudible(r.ear.take());
  const double takenAt = double(r.titleHeardAt[r.titles.indexOf("Second Song")] - first) / Mixer::kRate;
  EXPECT_NEAR(takenAt, 3.0 + kLatency, 0.15);  // heard at 3 s of its music
}

TEST(Stream, ADroppedConnectionIsMadeAgainAndPlaysOn) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  o.dropAfterSeconds = 2;
  IcyServer server(o);
  Radio r;
  r.play(server.url());
  ASSERT_TRUE(r.waitFor([&] { return server.connections() >= 2; }, 10000));
  r.runFor(3000);
  EXPECT_TRUE(r.events.filter("nack").isEmpty()) << r.nackReason.toStdString();
  EXPECT_FALSE(r.events.contains("state 3"));  // not the end of the track
  const std::vector<double> out = r.ear.take();
  const size_t first = listening::firstAudible(out);
  // Sound goes on after the drop: the last second is not silent.
  ASSERT_GT(out.size(), first + 44100 * 3);
  EXPECT_LT(longestGap(out, out.size() - 44100, out.size()), 882u);
}

// A connection that played well and broke is called again at once, while
// the listener still hears the cushion; one that broke early waits its turn.
TEST(Stream, AGoodConnectionThatBreaksIsCalledAgainAtOnce) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  HttpStream::Options wait;
  wait.firstBackoffMs = 4000;
  for (const double playedFor : {1.5, 0.3}) {
    o.dropAfterSeconds = playedFor;
    IcyServer server(o);
    HttpStream http(server.url(), wait);
    const bool again = testmedia::waitFor([&] { return server.connections() >= 2; }, 3000);
    EXPECT_EQ(again, playedFor > 1.0) << playedFor;
  }
}

// Playlists that name the stream, and redirects to it, all lead there;
// so does a station that answers "ICY 200 OK" in the old SHOUTcast way.
TEST(Stream, StationLinksThatArePlaylistsOrRedirects) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  o.fast = true;
  for (const bool icyStatusLine : {false, true}) {
    o.icyStatusLine = icyStatusLine;
    IcyServer server(o);
    for (const char* path : {"/stream", "/station.pls", "/station.m3u", "/r"}) {
      Radio r;
      r.play(server.url(path));
      EXPECT_TRUE(r.waitFor([&] { return r.titles.contains("Korvo Test Radio"); }, 10000))
          << path << " icy " << icyStatusLine << " " << r.nackReason.toStdString();
      EXPECT_TRUE(r.waitFor([&] { return listening::firstAudible(r.ear.take()) < r.ear.frames(); }, 10000))
          << path << " icy " << icyStatusLine;
      r.player->Stop();
    }
  }
}

// Every way a server can fail ends in a refusal that says why, and
// nothing waits on it but the decoder.
TEST(Stream, BadServersEndWithTheirReason) {
  struct Case {
    IcyServer::Mode mode;
    const char* says;
    const char* contentType = "audio/mpeg";
  } cases[] = {{IcyServer::Mode::NotFound, "the server answered 404 Not Found"},
               {IcyServer::Mode::Full, "the server answered 401 Service Unavailable"},
               {IcyServer::Mode::Html, "the server sent a web page, not audio (text/html)"},
               // The decoder would find false frames in these and play noise.
               {IcyServer::Mode::Stream, "the station sends AAC, not MPEG audio (audio/aacp)", "audio/aacp"},
               {IcyServer::Mode::Stream, "the station sends Ogg, not MPEG audio (application/ogg)", "application/ogg"},
               {IcyServer::Mode::EndlessHeader, "the server's answer never ends its header"},
               {IcyServer::Mode::RedirectLoop, "round in circles"},
               {IcyServer::Mode::NoAudio, "the stream is not MPEG audio"},
               {IcyServer::Mode::Silent, "the server did not finish its answer within 8 s"},
               // Each with its own words, not curl's for something else.
               {IcyServer::Mode::SlowHeader, "the server did not finish its answer within 8 s"},
               {IcyServer::Mode::LongHeaderLine, "the server's answer has a header line too long to read"},
               {IcyServer::Mode::NotHttp, "the server's answer is not HTTP"}};
  for (const Case& c : cases) {
    IcyServer::Options o;
    o.mode = c.mode;
    o.contentType = c.contentType;
    IcyServer server(o);
    Radio r;
    r.play(server.url());
    ASSERT_TRUE(r.waitFor([&] { return r.events.contains("nack 7"); }, 20000)) << c.says;
    EXPECT_TRUE(r.nackReason.contains(c.says)) << r.nackReason.toStdString();
  }
  // Nobody listening on the port.
  int port = 0;
  {
    IcyServer gone(IcyServer::Options{});
    port = gone.port();
  }
  Radio r;
  r.play(QString("http://127.0.0.1:%1/stream").arg(port));
  ASSERT_TRUE(r.waitFor([&] { return r.events.contains("nack 7"); }, 20000));
  EXPECT_EQ(r.nackReason, "the server cannot be reached");
}

// A station that breaks off again and again, however little it plays each
// time, is given up on after a few tries within a minute, with the reason.
TEST(Stream, AStationThatKeepsBreakingOffIsGivenUpWithTheReason) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  o.dropEachAfterSeconds = 0.3;
  IcyServer server(o);
  Radio r;
  r.play(server.url());
  ASSERT_TRUE(r.waitFor([&] { return !r.events.filter("nack").isEmpty(); }, 30000)) << server.connections();
  EXPECT_TRUE(r.nackReason.startsWith("the station keeps breaking off (6 times in a minute")) << r.nackReason.toStdString();
  EXPECT_LE(server.connections(), 7);
}

// A station that goes off the air (it hangs up and no longer answers)
// ends with the reason, for the track name, not in silence.
TEST(Stream, AStationThatGoesAwaySaysSo) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  HttpStream::Options quick;
  quick.firstBackoffMs = 20;
  auto server = std::make_unique<IcyServer>(o);
  HttpStream http(server->url(), quick);
  char bytes[4096];
  size_t got = 0;
  ASSERT_TRUE(testmedia::waitFor([&] {
    got += http.take(bytes, sizeof bytes);
    return got > 16000;
  }, 10000));
  server.reset();
  ASSERT_TRUE(testmedia::waitFor([&] {
    http.take(bytes, sizeof bytes);
    return http.state() == HttpStream::State::Failed;
  }, 20000)) << int(http.state());
  EXPECT_EQ(http.error(), "the station went off the air (the server cannot be reached)");
}

// A station that compresses its stream unasked is decoded before the
// decoder sees it, instead of being taken for damaged MPEG audio.
TEST(Stream, ACompressedStationIsHeard) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  o.gzip = true;
  IcyServer server(o);
  Radio r;
  r.play(server.url());
  EXPECT_TRUE(r.waitFor([&] { return listening::firstAudible(r.ear.take()) < r.ear.frames(); }, 10000));
  EXPECT_FALSE(r.nackReason.contains("not MPEG")) << r.nackReason.toStdString();
}

// Stop hangs up at once, even on a server that says nothing; Play calls
// the station again.
TEST(Stream, StopHangsUpAndPlayCallsAgain) {
  IcyServer::Options o = station();
  if (o.mp3.isEmpty()) GTEST_SKIP() << "the test media step did not make the MP3";
  IcyServer server(o);
  Radio r;
  r.play(server.url());
  ASSERT_TRUE(r.waitFor([&] { return listening::firstAudible(r.ear.take()) < r.ear.frames(); }, 10000));
  r.player->Stop();
  ASSERT_TRUE(r.waitFor([&] { return r.events.contains("state 0"); }, 5000));
  r.player->Play();
  ASSERT_TRUE(r.waitFor([&] { return server.connections() == 2; }, 5000));
  const size_t before = r.ear.frames();
  ASSERT_TRUE(r.waitFor([&] {
    const auto out = r.ear.take();
    return out.size() > before && std::fabs(out.back()) > 64;
  }, 10000));
}

}  // namespace
