// The VU meter's peaks from what "Wave Out" really plays, and the
// analyser box's arithmetic, styles and frames.
#include <QImage>
#include <gtest/gtest.h>

#include "audio/Mixer.h"
#include "controls/AnalyzerBox.h"
#include "sound/TVumeter.h"
#include "support/QtApp.h"

namespace {

TEST(TVumeter, PeaksOfWhatWaveOutPlays) {
  Mixer mixer;
  TVumeter meter;
  EXPECT_FALSE(meter.ReadPeaks());  // not open: the peaks stay
  EXPECT_EQ(meter.LeftPeak, 100);
  EXPECT_EQ(meter.OpenPeakMeter(nullptr), "No Wave Devices to open");
  EXPECT_EQ(meter.OpenPeakMeter(&mixer), "");

  AudioSource* wave = mixer.addSource(MixerLine::WaveOut, 1024);
  AudioSource* midi = mixer.addSource(MixerLine::Midi, 1024);
  wave->setActive(true);
  midi->setActive(true);
  std::vector<float> tone(512 * 2), loud(512 * 2, 0.9f), out(512 * 2);
  for (size_t i = 0; i < 512; ++i) {
    tone[i * 2] = (i % 2 ? 1.0f : -1.0f);        // full scale on the left
    tone[i * 2 + 1] = (i % 2 ? 0.25f : -0.25f);  // a quarter on the right
  }
  struct Case {
    uint16_t volume;
    int left, right;
  } cases[] = {{65535, 182, 45}, {32768, 22, 5}};  // after the line's volume
  auto t = TVumeter::Clock::now();
  for (const Case& c : cases) {
    mixer.line(MixerLine::WaveOut).left = mixer.line(MixerLine::WaveOut).right = c.volume;
    wave->ring().write(tone.data(), 512);
    midi->ring().write(loud.data(), 512);  // another line: not measured
    mixer.render(out.data(), 512);
    t += std::chrono::milliseconds(20);
    ASSERT_TRUE(meter.ReadPeaks(t));
    EXPECT_EQ(meter.LeftPeak, c.left) << c.volume;
    EXPECT_EQ(meter.RightPeak, c.right) << c.volume;
  }
  ASSERT_TRUE(meter.ReadPeaks(t + std::chrono::milliseconds(20)));  // nothing new mixed: kept
  EXPECT_EQ(meter.LeftPeak, 22);
  midi->ring().write(loud.data(), 512);
  mixer.render(out.data(), 512);  // only the other line plays
  ASSERT_TRUE(meter.ReadPeaks(t + std::chrono::milliseconds(40)));
  EXPECT_EQ(meter.LeftPeak, 0);
  EXPECT_EQ(meter.RightPeak, 0);
}

// An output mixes in bursts ahead of playing (SDL a device buffer of four
// slices every 93 ms, the paced output 50 ms at a time), and the analyser
// reads every 54 ms. Under a tone one step louder with every slice mixed,
// each read must show a slice that has been mixed and is at most about a
// buffer and a read old, never an older one than the read before, and
// nearly every read a newer one: a meter of what was mixed since its last
// read fell to nothing at two reads in five, and one showing each burst
// whole showed it twice over. After the tone, the meter falls to silence.
TEST(TVumeter, AnOutputsBurstsAreSpreadOverTheReadsThatFallWhileTheyPlay) {
  struct Case {
    const char* output;
    int64_t burstFrames, sliceFrames;
  } cases[] = {{"sdl", 4096, 1024}, {"paced", 2205, 2205}};
  // 30 bursts of 4 slices: the levels stay below the meter's 182.
  constexpr int kBursts = 30;
  constexpr int64_t kReadUs = 54000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Mixer mixer;
    TVumeter meter;
    meter.OpenPeakMeter(&mixer);
    AudioSource* wave = mixer.addSource(MixerLine::WaveOut, 8192);
    wave->setActive(true);
    std::vector<float> out(size_t(c.sliceFrames) * 2);
    const int64_t slicesPerBurst = c.burstFrames / c.sliceFrames;
    const auto t0 = TVumeter::Clock::now();
    const int64_t burstUs = c.burstFrames * 1'000'000 / Mixer::kRate;
    int burst = 0, lastShown = -1, reads = 0, changes = 0;
    for (int64_t us = 0; us < burstUs * (kBursts + 4); us += 1000) {
      if (us % burstUs < 1000) {
        for (int64_t n = 0; n < slicesPerBurst; ++n) {
          const int level = 20 + int(burst * slicesPerBurst + n);
          std::vector<float> in(size_t(c.sliceFrames) * 2, burst < kBursts ? float(level * 180 + 90) / 32767.0f : 0.0f);
          wave->ring().write(in.data(), size_t(c.sliceFrames));
          mixer.render(out.data(), size_t(c.sliceFrames));
        }
        ++burst;
      }
      if (us % kReadUs != 0 || us == 0) continue;
      ASSERT_TRUE(meter.ReadPeaks(t0 + std::chrono::microseconds(us)));
      if (us >= burstUs * kBursts) continue;  // the tone may be over
      ASSERT_GT(meter.LeftPeak, 0) << us;
      const int shown = meter.LeftPeak - 20;  // the loudest slice of the read
      const int64_t mixedAt = shown / slicesPerBurst * burstUs;
      EXPECT_GE(shown, lastShown) << us;
      EXPECT_LE(mixedAt, us) << us;
      EXPECT_GE(mixedAt, us - 2 * burstUs - kReadUs) << us;
      ++reads;
      changes += shown != lastShown;
      lastShown = shown;
    }
    // Each read shows its own part of a burst, not the whole burst again.
    EXPECT_GE(changes * 10, reads * 8) << changes << " of " << reads;
    EXPECT_GE(lastShown / slicesPerBurst, kBursts - 3);
    EXPECT_EQ(meter.LeftPeak, 0);
  }
}

// The tallest bar of a frame drawn into a picture of the box's size.
int tallest(AnalyzerBox& box, int level, QColor colour) {
  QImage img(box.size(), QImage::Format_ARGB32);
  img.fill(Qt::black);
  box.paintFrame(img, level);
  int best = 0;
  for (int x = 0; x < img.width(); ++x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) n += img.pixelColor(x, y) == colour;
    best = std::max(best, n);
  }
  return best;
}

TEST(AnalyzerBox, LevelsStylesAndFrames) {
  WithQtApp app;
  EXPECT_EQ(AnalyzerBox::level(182, 182, 17), 16);  // 200 div 17 = 11
  EXPECT_EQ(AnalyzerBox::level(100, 0, 200), 50);
  EXPECT_EQ(AnalyzerBox::level(182, 182, 0), 0);
  EXPECT_EQ(AnalyzerBox::level(182, 182, 201), 0);

  // Four clicks come back round.
  for (AnalyzerBox::Style s : {AnalyzerBox::Style::None, AnalyzerBox::Style::Circle, AnalyzerBox::Style::Middle,
                               AnalyzerBox::Style::Bottom}) {
    AnalyzerBox::Style t = s;
    for (int i = 0; i < 4; ++i) t = AnalyzerBox::next(t);
    EXPECT_EQ(t, s);
    EXPECT_EQ(AnalyzerBox::styleNamed(AnalyzerBox::nameOf(s)), s);
  }
  EXPECT_EQ(AnalyzerBox::next(AnalyzerBox::Style::None), AnalyzerBox::Style::Circle);
  EXPECT_EQ(AnalyzerBox::styleNamed("Spectrum"), AnalyzerBox::Style::Middle);

  AnalyzerBox box;
  box.resize(57, 17);
  const QColor green(0, 255, 0);
  box.setColour(green);
  // "Bottom" at level 16 in a 57 × 17 box reaches 14 pixels at most, and
  // over many frames it does reach them.
  box.setStyle(AnalyzerBox::Style::Bottom);
  int most = 0;
  for (int i = 0; i < 200; ++i) most = std::max(most, tallest(box, 16, green));
  EXPECT_EQ(most, 14);
  // "Middle" stays within level around the middle row; silence draws one row.
  box.setStyle(AnalyzerBox::Style::Middle);
  for (int i = 0; i < 50; ++i) EXPECT_LE(tallest(box, 16, green), 16);
  EXPECT_EQ(tallest(box, 0, green), 1);
  box.setStyle(AnalyzerBox::Style::None);
  EXPECT_EQ(tallest(box, 16, green), 0);
}

}  // namespace
