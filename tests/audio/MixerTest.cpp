#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/Mixer.h"
#include "audio/SourceFeeder.h"

#include <stdexcept>

namespace {

std::vector<float> block(size_t frames, float l, float r) {
  std::vector<float> v(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    v[i * 2] = l;
    v[i * 2 + 1] = r;
  }
  return v;
}

// The "Wave Out" peak of the last render of frames frames.
int lastPeak(const Mixer& m, size_t frames) {
  const Mixer::Peaks p = m.waveOutPeaks(m.framesMixed() - frames, m.framesMixed());
  return std::max(p.left, p.right);
}

TEST(Mixer, FullVolumeIsBitExactAndControlsScale) {
  Mixer m;
  AudioSource* wave = m.addSource(MixerLine::WaveOut, 4096);
  AudioSource* midi = m.addSource(MixerLine::Midi, 4096);
  wave->setActive(true);
  midi->setActive(true);
  std::vector<float> out(64 * 2);

  const auto in = block(64, 0.25f, -0.5f);
  wave->ring().write(in.data(), 64);
  m.render(out.data(), 64);
  EXPECT_EQ(out[0], 0.25f);
  EXPECT_EQ(out[1], -0.5f);
  EXPECT_EQ(lastPeak(m, 64), int(0.5f * 32767));

  struct Case {
    uint16_t lineL, lineR, masterL;
    bool lineMute, masterMute;
    float expectL, expectR;
  } cases[] = {
      {65535, 0, 65535, false, false, 0.25f, 0.0f},
      {32768, 65535, 65535, false, false, 0.25f * Mixer::gainOf(32768), -0.5f},
      {65535, 65535, 0, false, false, 0.0f, -0.5f},
      {65535, 65535, 65535, true, false, 0.0f, 0.0f},
      {65535, 65535, 65535, false, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    m.line(MixerLine::WaveOut).left = c.lineL;
    m.line(MixerLine::WaveOut).right = c.lineR;
    m.line(MixerLine::WaveOut).mute = c.lineMute;
    m.master().left = c.masterL;
    m.master().mute = c.masterMute;
    wave->ring().write(in.data(), 64);
    m.render(out.data(), 64);
    EXPECT_FLOAT_EQ(out[0], c.expectL);
    EXPECT_FLOAT_EQ(out[1], c.expectR);
  }
  m.line(MixerLine::WaveOut).mute = false;
  m.master().mute = false;
  m.master().left = 65535;
  m.line(MixerLine::WaveOut).left = m.line(MixerLine::WaveOut).right = 65535;

  // Two lines add; the MIDI line does not move the "Wave Out" peak meter.
  const auto quiet = block(64, 0.125f, 0.125f);
  midi->ring().write(quiet.data(), 64);
  m.render(out.data(), 64);
  EXPECT_FLOAT_EQ(out[0], 0.125f);
  EXPECT_EQ(lastPeak(m, 64), 0);
}

// The volume law: the level's cube, so half-way is -18 dB.
TEST(Mixer, VolumeFollowsTheCubeOfTheLevel) {
  struct Case {
    uint16_t level;
    double gain;
  } cases[] = {{65535, 1.0}, {32768, 0.125}, {16384, 1.0 / 64}, {0, 0.0}};
  for (const Case& c : cases) {
    Mixer m;
    AudioSource* wave = m.addSource(MixerLine::WaveOut, 1024);
    wave->setActive(true);
    m.line(MixerLine::WaveOut).left = m.line(MixerLine::WaveOut).right = c.level;
    const auto in = block(256, 0.8f, -0.8f);
    wave->ring().write(in.data(), 256);
    std::vector<float> out(512);
    m.render(out.data(), 256);
    EXPECT_NEAR(out[100], 0.8 * c.gain, 0.8 * c.gain * 0.01 + 1e-9) << c.level;
    EXPECT_NEAR(out[101], -0.8 * c.gain, 0.8 * c.gain * 0.01 + 1e-9) << c.level;
  }
}

TEST(Mixer, InactiveSourcesKeepTheirPlaceAndFlushDropsEverything) {
  Mixer m;
  AudioSource* s = m.addSource(MixerLine::WaveOut, 1024);
  const auto in = block(100, 0.5f, 0.5f);
  s->ring().write(in.data(), 100);
  std::vector<float> out(256 * 2);
  m.render(out.data(), 256);  // paused: nothing taken
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(s->ring().availableFrames(), 100u);
  EXPECT_EQ(s->consumedFrames(), 0u);

  s->setActive(true);
  m.render(out.data(), 60);
  EXPECT_EQ(s->consumedFrames(), 60u);
  s->requestFlush();
  m.render(out.data(), 60);
  EXPECT_TRUE(s->waitFlushed(0));
  EXPECT_EQ(s->ring().availableFrames(), 0u);
  EXPECT_EQ(out[0], 0.0f);  // the flushed frames are not heard
  EXPECT_EQ(s->consumedFrames(), 60u);
}

// A device buffer is mixed a slice at a time: every frame of it comes from
// its own place in each source, and a source that runs short part-way
// leaves the rest of the buffer to the others, silent where none plays.
TEST(Mixer, ABufferLongerThanASliceIsMixedInOrderAndAShortSourceEndsInSilence) {
  Mixer m;
  AudioSource* wave = m.addSource(MixerLine::WaveOut, 8192);
  AudioSource* cd = m.addSource(MixerLine::CdAudio, 8192);
  wave->setActive(true);
  cd->setActive(true);
  constexpr size_t kFrames = 5000, kShort = 2500;
  std::vector<float> ramp(kFrames * 2), steady = block(kFrames, 0.25f, -0.25f);
  for (size_t f = 0; f < kFrames; ++f) ramp[f * 2] = ramp[f * 2 + 1] = float(f) / 8192.0f;
  wave->ring().write(ramp.data(), kShort);
  cd->ring().write(steady.data(), kFrames);
  std::vector<float> out(kFrames * 2);
  m.render(out.data(), kFrames);
  for (size_t f = 0; f < kFrames; ++f) {
    const float w = f < kShort ? float(f) / 8192.0f : 0.0f;
    ASSERT_EQ(out[f * 2], w + 0.25f) << f;
    ASSERT_EQ(out[f * 2 + 1], w - 0.25f) << f;
  }
  EXPECT_EQ(wave->consumedFrames(), kShort);
  EXPECT_EQ(cd->consumedFrames(), kFrames);
  EXPECT_EQ(lastPeak(m, kFrames), int(float(kShort - 1) / 8192.0f * 32767.0f));
}

// A file uses only the front of its engine's ring: frames must wrap within
// that span, in order, and a stream gets the whole ring back.
TEST(RingBuffer, ANarrowedSpanWrapsWithinItAndTheWholeRingComesBack) {
  RingBuffer ring(64);
  ring.setSpan(10);
  EXPECT_EQ(ring.capacityFrames(), 16u);
  std::vector<float> in(40 * 2), out(40 * 2);
  for (size_t i = 0; i < in.size(); ++i) in[i] = float(i);
  EXPECT_EQ(ring.write(in.data(), 40), 16u);  // no more than the span
  EXPECT_EQ(ring.read(out.data(), 10), 10u);
  EXPECT_EQ(ring.write(in.data() + 16 * 2, 24), 10u);  // wraps at the span's end
  EXPECT_EQ(ring.read(out.data() + 10 * 2, 40), 16u);
  for (size_t i = 0; i < 26 * 2; ++i) ASSERT_EQ(out[i], in[i]) << "sample " << i;

  ring.setSpan(SIZE_MAX);
  EXPECT_EQ(ring.capacityFrames(), 64u);
  EXPECT_EQ(ring.write(in.data(), 40), 40u);
  EXPECT_EQ(ring.read(out.data(), 40), 40u);
  EXPECT_EQ(out, in);
}

TEST(Mixer, SlotsRunOutCleanlyAndComeBack) {
  Mixer m;
  std::vector<AudioSource*> taken;
  for (int i = 0; i < Mixer::kMaxSources; ++i) taken.push_back(m.addSource(MixerLine::WaveOut, 16));
  for (AudioSource* s : taken) EXPECT_NE(s, nullptr);
  QString error;
  EXPECT_EQ(m.addSource(MixerLine::WaveOut, 16, &error), nullptr);
  EXPECT_TRUE(error.contains("no free input")) << error.toStdString();
  m.removeSource(taken[3]);
  EXPECT_EQ(m.sourceCount(), Mixer::kMaxSources - 1);
  EXPECT_NE(m.addSource(MixerLine::Midi, 16), nullptr);
  m.removeSource(nullptr);  // nothing
  EXPECT_EQ(m.sourceCount(), Mixer::kMaxSources);
}

// Sources come and go while the output's thread renders (an engine per
// item played): a removed source is never read after removeSource returns.
TEST(Mixer, SourcesComeAndGoWhileRendering) {
  Mixer m;
  std::atomic<bool> done{false};
  std::thread output([&] {
    std::vector<float> out(256 * 2);
    while (!done.load()) m.render(out.data(), 256);
  });
  const auto tone = block(128, 0.5f, 0.5f);
  for (int i = 0; i < 2000; ++i) {
    AudioSource* s = m.addSource(i % 2 ? MixerLine::WaveOut : MixerLine::CdAudio, 512);
    ASSERT_NE(s, nullptr);
    s->setActive(true);
    s->ring().write(tone.data(), 128);
    m.removeSource(s);
  }
  done = true;
  output.join();
  EXPECT_EQ(m.sourceCount(), 0);
}

// A producer that throws (a disc that cannot be read on) ends its item,
// and the feeder keeps why, for the user; the next item starts clean.
TEST(SourceFeeder, AProducerThatThrowsEndsItsItemWithTheReason) {
  struct Breaking : FrameProducer {
    size_t left = 3000;
    size_t read(float* out, size_t count) override {
      if (left == 0) throw std::runtime_error("disc read error");
      const size_t n = std::min(count, left);
      std::fill_n(out, n * 2, 0.25f);
      left -= n;
      return n;
    }
    int64_t seek(int64_t frame) override { return frame; }
  };
  Mixer mixer;
  SourceFeeder feeder(&mixer, nullptr, MixerLine::WaveOut, "test-feeder");
  const auto playToTheEnd = [&] {
    std::vector<float> out(512 * 2);
    for (int i = 0; i < 2000 && !feeder.finished(); ++i) {
      mixer.render(out.data(), 512);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return feeder.finished();
  };
  feeder.load(std::make_unique<Breaking>());
  feeder.play();
  ASSERT_TRUE(playToTheEnd());
  EXPECT_EQ(feeder.endError(), "the sound could not be read on (disc read error)");
  EXPECT_EQ(feeder.position(), 3000);  // what it gave was heard

  struct Ends : FrameProducer {
    size_t left = 1000;
    size_t read(float* out, size_t count) override {
      const size_t n = std::min(count, left);
      std::fill_n(out, n * 2, 0.25f);
      left -= n;
      return n;
    }
    int64_t seek(int64_t frame) override { return frame; }
  };
  feeder.load(std::make_unique<Ends>());
  feeder.play();
  ASSERT_TRUE(playToTheEnd());
  EXPECT_TRUE(feeder.endError().isEmpty());
}

}  // namespace
