#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "audio/SdlOutput.h"
#include "support/PulseServer.h"

namespace {

// How well a stretch of one channel is a sine of the given frequency: its
// amplitude (full scale 1.0) and what is left when that sine is taken
// away, relative to the amplitude.
struct Fit {
  double amplitude, residual;
};
Fit fitSine(const std::vector<double>& x, double hz) {
  const double w = 2 * std::numbers::pi * hz / Mixer::kRate;
  double s = 0, c = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    s += x[i] * std::sin(w * double(i));
    c += x[i] * std::cos(w * double(i));
  }
  const double a = 2 * s / double(x.size()), b = 2 * c / double(x.size());
  double err = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double d = x[i] - a * std::sin(w * double(i)) - b * std::cos(w * double(i));
    err += d * d;
  }
  const double amplitude = std::hypot(a, b);
  return {amplitude, std::sqrt(err / double(x.size())) / std::max(amplitude, 1e-9)};
}

// What the device is handed is the mix: played through a sound server of
// the test's own into a null sink and recorded from its monitor, a tone on
// each channel comes back on its channel, at its level and unbroken across
// the slices and device buffers it was made in.
TEST(SdlOutput, ThePlayedMixComesOutOfTheSoundServer) {
  PulseServer pulse;
  if (!pulse.ok()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "pulseaudio and parec are needed";
    GTEST_SKIP() << "pulseaudio and parec are needed";
  }
  // SDL reads these when its audio starts; they are put back for the tests
  // after this one.
  struct Env {
    const char* name;
    QByteArray was;
    bool set;
  } env[] = {{"PULSE_SERVER", qgetenv("PULSE_SERVER"), qEnvironmentVariableIsSet("PULSE_SERVER")},
             {"SDL_AUDIODRIVER", qgetenv("SDL_AUDIODRIVER"), qEnvironmentVariableIsSet("SDL_AUDIODRIVER")}};
  const auto restore = qScopeGuard([&] {
    for (const Env& e : env) e.set ? qputenv(e.name, e.was) : qunsetenv(e.name);
  });
  qputenv("PULSE_SERVER", pulse.address().toLocal8Bit());
  qputenv("SDL_AUDIODRIVER", "pulseaudio");

  constexpr double kLeftHz = 1000, kRightHz = 630, kLeft = 0.5, kRight = 0.25;
  constexpr size_t kFrames = 4 * Mixer::kRate;
  Mixer mixer;
  AudioSource* wave = mixer.addSource(MixerLine::WaveOut, kFrames);
  std::vector<float> tones(kFrames * 2);
  for (size_t f = 0; f < kFrames; ++f) {
    tones[f * 2] = float(kLeft * std::sin(2 * std::numbers::pi * kLeftHz * double(f) / Mixer::kRate));
    tones[f * 2 + 1] = float(kRight * std::sin(2 * std::numbers::pi * kRightHz * double(f) / Mixer::kRate));
  }
  ASSERT_EQ(wave->ring().write(tones.data(), kFrames), kFrames);
  wave->setActive(true);

  SdlOutput out;
  QString error;
  bool opened = false;
  const QByteArray recorded = pulse.record(2000, [&] { opened = out.open(&mixer, &error); });
  ASSERT_TRUE(opened) << error.toStdString();
  EXPECT_TRUE(out.healthy());
  out.close();

  const auto* pcm = reinterpret_cast<const int16_t*>(recorded.constData());
  const size_t frames = size_t(recorded.size()) / 4;
  size_t start = 0;
  while (start < frames && std::abs(pcm[start * 2]) < 1000) ++start;
  start += 64;  // a little into the sound, so the first window lies wholly inside it
  // Three windows in four must be the two tones exactly: a machine too busy
  // to keep the server fed may drop a little sound and spoil a window or
  // two, while a fault in what is written spoils them all.
  constexpr size_t kWindow = Mixer::kRate / 10;
  int windows = 0, clean = 0;
  std::string firstBad;
  for (size_t at = start; at + kWindow <= frames; at += kWindow, ++windows) {
    std::vector<double> left(kWindow), right(kWindow);
    for (size_t i = 0; i < kWindow; ++i) {
      left[i] = pcm[(at + i) * 2] / 32767.0;
      right[i] = pcm[(at + i) * 2 + 1] / 32767.0;
    }
    const Fit l = fitSine(left, kLeftHz), r = fitSine(right, kRightHz);
    if (std::abs(l.amplitude - kLeft) < 0.01 && std::abs(r.amplitude - kRight) < 0.01 && l.residual < 0.01 &&
        r.residual < 0.01) {
      ++clean;
    } else if (firstBad.empty()) {
      firstBad = "window at frame " + std::to_string(at) + ": left " + std::to_string(l.amplitude) + " (residual " +
                 std::to_string(l.residual) + "), right " + std::to_string(r.amplitude) + " (residual " +
                 std::to_string(r.residual) + ")";
    }
  }
  EXPECT_GE(clean, 8) << "recorded " << frames << " frames, sound from frame " << start << "; " << firstBad;
  EXPECT_GE(clean * 4, windows * 3) << clean << " of " << windows << " windows are the tones; " << firstBad;
}

}  // namespace
