// Volume and balance: the mixer's object model over a device (ours, and a
// made one with a source muted through its destination's mixer control),
// and the bars' handlers with the track name they show.
#include <QLabel>
#include <gtest/gtest.h>

#include "audio/Mixer.h"
#include "controls/TRDText.h"
#include "controls/TSlider.h"
#include "sound/SoftwareMixerDevice.h"
#include "sound/TAudioMixer.h"
#include "sound/VolumeControls.h"
#include "support/QtApp.h"
#include "support/TestMedia.h"
#include "ui/TrackNameScroller.h"

namespace {

using MixerControlType::Mute;
using MixerControlType::Volume;
using MixerControlFlag::Disabled;
using MixerControlFlag::Multiple;
using MixerControlFlag::Uniform;

// A mixer like many sound cards': "Wave" has a volume but no mute of its
// own (the master's mixer control switches each source), "CD Audio"'s
// volume is disabled, "Line In" could not be read.
class MadeDevice : public MixerDevice {
 public:
  std::map<uint32_t, std::vector<int32_t>> values = {
      {1, {50000, 40000}}, {2, {0}}, {3, {1, 0, 1}}, {10, {1000, 2000}}, {20, {7, 7}}, {21, {1}}};
  int destinationCount() const override { return 2; }
  std::optional<MixerLineInfo> destination(int d) const override {
    if (d == 1) return std::nullopt;  // unreadable: left out
    MixerLineInfo l{"Speakers", 2, true, {{1, Volume, 0, 0}, {2, Mute, Uniform, 0}, {3, MixerControlType::Mixer, Uniform | Multiple, 3}}};
    return l;
  }
  int connectionCount(int) const override { return 3; }
  std::optional<MixerLineInfo> connection(int, int c) const override {
    if (c == 0) return MixerLineInfo{"Wave", 2, true, {{10, Volume, 0, 0}}};
    if (c == 1) return MixerLineInfo{"CD Audio", 2, true, {{20, Volume, Disabled, 0}, {21, Mute, Uniform, 0}}};
    return MixerLineInfo{"Line In", 2, false, {}};
  }
  bool details(uint32_t id, int, int, std::vector<int32_t>* v) override {
    if (!values.count(id)) return false;
    *v = values[id];
    return true;
  }
  bool setDetails(uint32_t id, int, int, const std::vector<int32_t>& v) override {
    values[id] = v;
    return true;
  }
};

TEST(TAudioMixer, ReadsAndWritesLinesAsTheControlsAllow) {
  MadeDevice device;
  TAudioMixer mixer({&device});
  EXPECT_EQ(mixer.MixerID(), 0);
  ASSERT_EQ(mixer.Destinations().size(), 1u);
  EXPECT_EQ(mixer.Destinations()[0].connections.size(), 3u);

  struct Case {
    int connection;
    bool ok;
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
  } cases[] = {
      {-1, true, 50000, 40000, 0, false, false},  // the destination's own line
      {0, true, 1000, 2000, 1, false, false},     // mute from item 0 of the mixer control
      {1, true, -1, -1, 1, true, false},          // a disabled volume is not read
      {2, false, -1, -1, -1, false, false},       // no controls
      {3, false, -1, -1, -1, false, false},       // no such line
  };
  for (const Case& c : cases) {
    TAudioMixer::Levels l;
    EXPECT_EQ(mixer.ReadLineLevels(0, c.connection, &l), c.ok) << c.connection;
    EXPECT_EQ(l.left, c.left) << c.connection;
    EXPECT_EQ(l.right, c.right) << c.connection;
    EXPECT_EQ(l.mute, c.mute) << c.connection;
    EXPECT_EQ(l.volumeDisabled, c.volumeDisabled) << c.connection;
    EXPECT_EQ(l.muteDisabled, c.muteDisabled) << c.connection;
  }
  // Unmuting "Wave" clears every item of the mixer control but its own.
  ASSERT_TRUE(mixer.WriteLineLevels(0, 0, 30000, -1, 0));
  EXPECT_EQ(device.values[10], (std::vector<int32_t>{30000, 30000}));
  EXPECT_EQ(device.values[3], (std::vector<int32_t>{0, 0, 0}));
  ASSERT_TRUE(mixer.WriteLineLevels(0, 0, -1, -1, 1));
  EXPECT_EQ(device.values[3], (std::vector<int32_t>{1, 0, 0}));
  EXPECT_FALSE(mixer.WriteLineLevels(1, -1, 1, 1, 0));

  TAudioMixer none({});
  EXPECT_EQ(none.MixerID(), -1);
  TAudioMixer::Levels l;
  EXPECT_FALSE(none.ReadLineLevels(0, -1, &l));
}

// The bars on the player's own mixer.
struct Bars : WithQtApp {
  Mixer mixer;
  SoftwareMixerDevice device{mixer};
  TAudioMixer audio{{&device}};
  QWidget window;
  TSlider* volH = bar(0, 65535, 0);
  TSlider* volV = bar(0, 65535, 0);
  TSlider* balH = bar(0, 100, 50);
  TSlider* balV = bar(0, 100, 50);
  TRDText* text = new TRDText(&window);
  TrackNameScroller name{text, new QLabel(&window)};
  struct View : FakeView {
    TrackNameScroller* name;
    void ShowTrackName(const QString& t) override { name->ShowTrackName(t); }
  } view;
  VolumeControls controls{volH, volV, balH, balV, audio, name, view};

  TSlider* bar(int min, int max, int value) {
    auto* s = new TSlider(&window);
    s->setGeometry(0, 0, 100, 10);
    s->setMaxValue(max);
    s->setMinValue(min);
    s->setValue(value);
    return s;
  }
};

TEST(VolumeControls, EachItemDrivesItsLineAndTheBarSaysHowLoud) {
  Bars b;
  b.view.name = &b.name;
  b.text->resize(200, 12);
  b.name.ShowTrackName("Song");
  struct Case {
    MixerLine line;
    int index, level;
  } cases[] = {{MixerLine::WaveOut, 0, 20000}, {MixerLine::Midi, 1, 21000}, {MixerLine::CdAudio, 2, 22000}};
  for (const Case& c : cases) {
    b.mixer.line(c.line).left = uint16_t(c.level);
    b.mixer.line(c.line).mute = true;
    b.controls.SelectMixerLine(c.line);
    EXPECT_EQ(b.controls.MixerLineIndex, c.index);
    EXPECT_EQ(b.volH->Value(), c.level);
    EXPECT_EQ(b.volV->Value(), c.level);
    EXPECT_FALSE(b.mixer.line(c.line).mute.load());  // the level came through the change handler
    EXPECT_EQ(b.name.display().text, "Song");
  }
  // Same level as the bar shows: nothing is written, the line stays muted
  // until the first volume change.
  b.mixer.line(MixerLine::CdAudio).mute = true;
  b.controls.SelectMixerLine(MixerLine::CdAudio);
  EXPECT_TRUE(b.mixer.line(MixerLine::CdAudio).mute.load());
  for (auto [value, text] : {std::pair{32768, "Volume: 50%"}, {65535, "Volume: 100%"}, {0, "Volume: 0%"}}) {
    b.volH->setValue(value);
    EXPECT_EQ(b.name.display().text, text);
    EXPECT_EQ(b.mixer.line(MixerLine::CdAudio).left.load(), value);
    EXPECT_EQ(b.mixer.line(MixerLine::CdAudio).right.load(), value);
  }
  b.controls.BarVolHorzStopTracking();
  EXPECT_EQ(b.name.display().text, "Song");
  // A press on the track beside the thumb steps the volume; its release
  // brings the name back and lets it scroll again.
  b.window.show();
  sendMouse(b.volH, QEvent::MouseButtonPress, QPoint(90, 5), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(b.name.display().text.startsWith("Volume: "));
  sendMouse(b.volH, QEvent::MouseButtonRelease, QPoint(90, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(b.name.display().text, "Song");
  EXPECT_TRUE(b.name.display().TrackNameScrolling);
}

TEST(VolumeControls, BalanceHasThreeZonesAndSnapsToTheMiddle) {
  Bars b;
  b.view.name = &b.name;
  b.text->resize(200, 12);
  b.mixer.master().left = b.mixer.master().right = 60000;
  b.controls.AppEventsActivate();
  EXPECT_EQ(b.controls.MasterLeft, 60000);
  struct Case {
    int value;
    int left, right;
    const char* shown;
  } cases[] = {{61, 1, 60000, "RIGHT"}, {60, 60000, 60000, "CENTER"}, {40, 60000, 60000, "CENTER"},
               {39, 60000, 1, "LEFT"}};
  for (const Case& c : cases) {
    b.balH->setValue(c.value);
    EXPECT_EQ(b.mixer.master().left.load(), c.left) << c.value;
    EXPECT_EQ(b.mixer.master().right.load(), c.right) << c.value;
    EXPECT_EQ(b.name.display().text, c.shown) << c.value;
  }
  EXPECT_EQ(b.name.display().OffsetX, 0);  // LEFT sits at the left
  b.balH->setValue(100);
  EXPECT_EQ(b.name.display().OffsetX, 200 - b.text->textWidth());  // RIGHT at the right
  for (auto [released, kept] : {std::pair{45, 50}, {55, 50}, {40, 40}, {60, 60}}) {
    b.balH->setValue(released);
    b.controls.BarBalanceHorzStopTracking();
    EXPECT_EQ(b.balH->Value(), kept) << released;
  }
  b.balV->setValue(100);  // the vertical twin pans as the horizontal does
  EXPECT_EQ(b.balH->Value(), 100);
  EXPECT_EQ(b.mixer.master().left.load(), 1);
}

TEST(SoftwareMixerDevice, KeepsItsLevelsInItsFile) {
  QTemporaryDir dir;
  Mixer a;
  a.line(MixerLine::Midi).left = 123;
  a.line(MixerLine::Midi).mute = true;
  a.master().right = 456;
  QString why;
  ASSERT_TRUE(SoftwareMixerDevice(a).save(dir.filePath("KorvoMixer.ini"), &why)) << why.toStdString();
  Mixer b;
  SoftwareMixerDevice(b).load(dir.filePath("KorvoMixer.ini"));
  EXPECT_EQ(b.line(MixerLine::Midi).left.load(), 123);
  EXPECT_TRUE(b.line(MixerLine::Midi).mute.load());
  EXPECT_EQ(b.master().right.load(), 456);
  EXPECT_EQ(b.line(MixerLine::WaveOut).left.load(), 65535);
  // A damaged file changes nothing it cannot read.
  testmedia::writeFile(dir.filePath("bad.ini"), "[MIDI]\nLeft=lots\nRight=99999\n\x01\x02");
  Mixer c;
  SoftwareMixerDevice(c).load(dir.filePath("bad.ini"));
  EXPECT_EQ(c.line(MixerLine::Midi).right.load(), 65535);
}

}  // namespace
