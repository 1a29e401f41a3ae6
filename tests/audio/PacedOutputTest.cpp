#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "audio/Mixer.h"
#include "audio/PacedOutput.h"
#include "support/TestMedia.h"

namespace {

TEST(PacedOutput, WavFileIsValidWhileWritingAndHoldsWhatWasMixed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.wav");
  Mixer m;
  AudioSource* s = m.addSource(MixerLine::WaveOut, 1 << 16);
  std::vector<float> ramp(4410 * 2);
  for (size_t i = 0; i < 4410; ++i) ramp[i * 2] = ramp[i * 2 + 1] = float(i % 100) / 200.0f;
  s->ring().write(ramp.data(), 4410);
  s->setActive(true);
  PacedOutput out(path);
  ASSERT_TRUE(out.open(&m, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  // The header has been brought up to date while the output runs.
  int rate = 0, channels = 0;
  const auto live = testmedia::readWav(path, &rate, &channels);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 2);
  EXPECT_GE(live.size(), 44100u * 2 * 9 / 10);
  out.close();
  const auto all = testmedia::readWav(path);
  ASSERT_GE(all.size(), 4410u * 2);
  // Real-time pacing: about 1.3 s of frames, not a burst (a busy machine
  // may lose a little).
  const double seconds = double(all.size()) / 2 / 44100;
  EXPECT_GT(seconds, 0.8);
  EXPECT_LT(seconds, 1.7);
  for (size_t i = 0; i < 4410; ++i) ASSERT_EQ(all[i * 2], int16_t(std::lrint(ramp[i * 2] * 32767.0f))) << i;
  EXPECT_EQ(all[4410 * 2 + 10], 0);  // silence once the source ran dry
}

TEST(PacedOutput, UnwritablePathIsAnError) {
  Mixer m;
  PacedOutput out("/nonexistent-dir/x.wav");
  QString error;
  EXPECT_FALSE(out.open(&m, &error));
  EXPECT_FALSE(error.isEmpty());
}

// A disk that fills up (/dev/full fails every write with ENOSPC): said
// once, however many blocks follow, and the output keeps pacing the mix.
TEST(PacedOutput, AFullDiskIsSaidOnceAndTheSoundPlaysOn) {
  Mixer m;
  AudioSource* s = m.addSource(MixerLine::WaveOut, 1 << 16);
  std::vector<float> tone(44100 * 2, 0.25f);
  s->ring().write(tone.data(), 44100);
  s->setActive(true);
  testing::internal::CaptureStderr();
  PacedOutput out("/dev/full");
  ASSERT_TRUE(out.open(&m, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const size_t before = s->ring().availableFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const size_t after = s->ring().availableFrames();
  out.close();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_LT(after, before) << "the mix is still pulled";
  size_t lines = 0;
  for (size_t at = said.find("cannot be written"); at != std::string::npos; at = said.find("cannot be written", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << said;
  EXPECT_NE(said.find("/dev/full"), std::string::npos) << said;
  EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
}

}  // namespace
