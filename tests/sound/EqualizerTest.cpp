// The equalizer panel: the decoder record, the handlers' requests, the
// drag on a band's track, and what a raised band does to the sound.
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>

#include "controls/TSlider.h"
#include "playback/xaudio/MpegStream.h"
#include "playback/xaudio/XaudioEngine.h"
#include "sound/Equalizer.h"
#include "support/QtApp.h"
#include "support/TestMedia.h"

namespace {

struct Panel : WithQtApp {
  QWidget window;
  std::array<TSlider*, 10> bands = make();
  FakeXaudio xaudio;
  XaudioEngine engine{xaudio};
  Equalizer eq{bands, [this](const std::optional<BandLevels>& levels) { engine.setEqualizer(levels); }};

  std::array<TSlider*, 10> make() {
    std::array<TSlider*, 10> b{};
    for (int i = 0; i < 10; ++i) {
      b[size_t(i)] = new TSlider(&window);
      b[size_t(i)]->setOrientation(TSlider::soVertical);
      b[size_t(i)]->setMinValue(-40);
      b[size_t(i)]->setMaxValue(40);
      b[size_t(i)]->setGeometry(10 + i * 20, 10, 14, 60);
    }
    return b;
  }
};

TEST(Equalizer, TheRecordSpreadsTenSlidersOverThirtyTwoBands) {
  struct Case {
    int slider, level;
    int firstByte, lastByte;
  } cases[] = {{0, 5, 0, 2}, {2, 7, 6, 8}, {7, -3, 21, 23}, {8, 12, 24, 27}, {9, -40, 28, 31}};
  for (const Case& c : cases) {
    Equalizer::Levels levels{};
    levels[size_t(c.slider)] = c.level;
    const CodecEqualizer r = XaudioEngine::record(levels);
    for (int i = 0; i < 64; ++i) {
      const int band = i % 32;
      EXPECT_EQ(r[size_t(i)], band >= c.firstByte && band <= c.lastByte ? c.level : 0) << c.slider << " byte " << i;
    }
  }
  Equalizer::Levels low{};
  low[9] = -40;
  EXPECT_EQ(uint8_t(XaudioEngine::record(low)[60]), 0xD8);
}

TEST(Equalizer, HandlersSendWhatThePanelShows) {
  Panel p;
  // Ticked at creation: a band sends the record.
  p.bands[8]->setValue(12);
  EXPECT_EQ(p.xaudio.log, (QStringList{"EQ on"}));

  // Off: a band still moves, and the decoder is told "off" again.
  p.xaudio.log.clear();
  p.eq.clbEQOnClick();
  EXPECT_FALSE(p.eq.enabled());
  p.bands[0]->setValue(-10);
  EXPECT_EQ(p.bands[0]->Value(), -10);
  EXPECT_EQ(p.xaudio.log, (QStringList{"EQ off", "EQ off"}));

  // Two clicks leave the state and send "off" once and the record once,
  // in the order the starting state gives.
  p.xaudio.log.clear();
  p.eq.clbEQOnClick();
  p.eq.clbEQOnClick();
  EXPECT_FALSE(p.eq.enabled());
  EXPECT_EQ(p.xaudio.log, (QStringList{"EQ on", "EQ off"}));

  // Reset: each band that changes sends it once; all at 0 sends nothing.
  p.eq.setEnabled(true);
  p.xaudio.log.clear();
  p.eq.btnResetEQClick();
  EXPECT_EQ(p.xaudio.log, (QStringList{"EQ on", "EQ on"}));
  p.xaudio.log.clear();
  p.eq.btnResetEQClick();
  EXPECT_TRUE(p.xaudio.log.isEmpty());

  // Start-up: stored values are clamped by the sliders.
  p.eq.restore(true, {55, -99, 3, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(p.eq.levels()[0], 40);
  EXPECT_EQ(p.eq.levels()[1], -40);
  EXPECT_EQ(p.eq.levels()[2], 3);
}

// A press on a band's track (above the thumb) and a move while it is held
// drive the band to +40; presses on the thumb do not.
TEST(Equalizer, ADragBegunOnTheTrackDrivesTheBandToItsTop) {
  Panel p;
  p.window.show();
  TSlider* band = p.bands[3];
  sendMouse(band, QEvent::MouseButtonPress, QPoint(7, 2), Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(p.eq.trackPressed());
  sendMouse(band, QEvent::MouseMove, QPoint(7, 30), Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(band->Value(), 40);
  sendMouse(band, QEvent::MouseButtonRelease, QPoint(7, 30), Qt::RightButton, Qt::NoButton);
  EXPECT_FALSE(p.eq.trackPressed());
  band->setValue(0);
  sendMouse(band, QEvent::MouseMove, QPoint(7, 30), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(band->Value(), 0);
}

double rms(const std::vector<float>& s) {
  double e = 0;
  for (float x : s) e += double(x) * x;
  return s.empty() ? 0 : std::sqrt(e / double(s.size()));
}

std::vector<float> decodeAll(const QString& file, const std::optional<CodecEqualizer>& eq) {
  MpegStream s;
  s.setEqualizer(eq);
  EXPECT_TRUE(s.open(file));
  std::vector<float> all, out;
  while (s.decode(out) == MpegStream::Decoded::Audio) all.insert(all.end(), out.begin(), out.end());
  return all;
}

// A tone in the middle of the third slider's bands: louder with that
// slider raised; the equalizer off, or on at all zeros, changes no bit.
TEST(Equalizer, ARaisedBandIsHeardLouderAndFlatChangesNothing) {
  const QString tone = QStringLiteral(KORVO_TEST_MEDIA "/tone5168.mp3");
  ASSERT_TRUE(QFileInfo::exists(tone)) << "the test media step did not make it";
  const std::vector<float> plain = decodeAll(tone, std::nullopt);
  EXPECT_EQ(decodeAll(tone, XaudioEngine::record({})), plain);

  struct Case {
    int level;
    double dbAtLeast, dbAtMost;
  } cases[] = {{40, 5.0, 6.5}, {20, 2.5, 3.5}, {-40, -13, -11}};
  for (const Case& c : cases) {
    Equalizer::Levels levels{};
    levels[2] = c.level;
    const double db = 20 * std::log10(rms(decodeAll(tone, XaudioEngine::record(levels))) / rms(plain));
    EXPECT_GE(db, c.dbAtLeast) << c.level;
    EXPECT_LE(db, c.dbAtMost) << c.level;
  }
  // Every band up at a loud tone: bent below full scale, never cut.
  std::vector<float> loud = decodeAll(tone, XaudioEngine::record({40, 40, 40, 40, 40, 40, 40, 40, 40, 40}));
  float peak = 0;
  for (float x : loud) peak = std::max(peak, std::fabs(x));
  EXPECT_LT(peak, 1.0f);
}

}  // namespace
