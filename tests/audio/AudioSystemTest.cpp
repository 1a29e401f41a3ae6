#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "audio/AudioSystem.h"

namespace {

int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};

// A sound device the test controls: whether it opens, whether it is lost.
struct Device {
  bool opens = true;
  bool healthy = true;
  int opened = 0, closed = 0;
  bool open = false;
};

class FakeDevice : public AudioOutput {
 public:
  explicit FakeDevice(Device& d) : d_(d) {}
  bool open(Mixer*, QString* error) override {
    if (!d_.opens) {
      if (error) *error = "no device";
      return false;
    }
    ++d_.opened;
    d_.open = true;
    return true;
  }
  void close() override {
    if (!d_.open) return;
    ++d_.closed;
    d_.open = false;
  }
  bool healthy() const override { return d_.healthy; }
  QString name() const override { return "fake"; }
  bool isDevice() const override { return true; }

 private:
  Device& d_;
};

void runFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(AudioSystem, TheDeviceIsHeldOnlyWhilePlayingAndComesBackAfterLoss) {
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  Device d;
  AudioSystem audio([&] { return std::make_unique<FakeDevice>(d); });
  const int player = 0, other = 0;
  EXPECT_EQ(d.opened, 0);  // not before the window shows
  audio.probe();
  EXPECT_EQ(d.opened, 1);  // then at once, so a missing device is reported at start
  audio.probe();
  EXPECT_EQ(d.opened, 1);
  runFor(AudioSystem::kReleaseAfterMs + 200);
  EXPECT_FALSE(d.open);  // nothing plays: released

  audio.setDeviceNeeded(&player, true);  // Play
  EXPECT_TRUE(d.open);
  audio.setDeviceNeeded(&player, false);  // OutputClose, then a new track's Play at once
  audio.setDeviceNeeded(&player, true);
  runFor(AudioSystem::kReleaseAfterMs + 200);
  EXPECT_TRUE(d.open);
  EXPECT_EQ(d.opened, 2);  // kept across the track change
  audio.setDeviceNeeded(&other, true);
  audio.setDeviceNeeded(&player, false);
  runFor(AudioSystem::kReleaseAfterMs + 200);
  EXPECT_TRUE(d.open);  // another engine still plays
  audio.setDeviceNeeded(&other, false);
  runFor(AudioSystem::kReleaseAfterMs + 200);
  EXPECT_FALSE(d.open);

  // Lost while playing: the silent output stands in, and the next Play
  // takes the device again.
  audio.setDeviceNeeded(&player, true);
  d.healthy = false;
  runFor(1300);
  EXPECT_FALSE(audio.outputOpen());
  EXPECT_EQ(audio.outputName(), "null");
  d.healthy = true;
  audio.setDeviceNeeded(&player, false);
  audio.setDeviceNeeded(&player, true);
  EXPECT_TRUE(audio.outputOpen());
  EXPECT_TRUE(d.open);

  // No device at all: silent, and playing goes on.
  audio.setDeviceNeeded(&player, false);
  runFor(AudioSystem::kReleaseAfterMs + 200);
  d.opens = false;
  audio.setDeviceNeeded(&player, true);
  EXPECT_FALSE(audio.outputOpen());
  EXPECT_EQ(audio.outputName(), "null");
}

}  // namespace
