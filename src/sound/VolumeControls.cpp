#include "sound/VolumeControls.h"

#include <QMouseEvent>

#include "controls/TSlider.h"
#include "playback/PlayerView.h"
#include "ui/TrackNameScroller.h"

VolumeControls::VolumeControls(TSlider* volHorz, TSlider* volVert, TSlider* balanceHorz, TSlider* balanceVert,
                               TAudioMixer& mixer, TrackNameScroller& name, PlayerView& view, QObject* parent)
    : QObject(parent),
      volHorz_(volHorz),
      volVert_(volVert),
      balHorz_(balanceHorz),
      balVert_(balanceVert),
      mixer_(mixer),
      name_(name),
      view_(view) {
  connect(volHorz_, &TSlider::OnChange, this, &VolumeControls::BarVolHorzChange);
  connect(volVert_, &TSlider::OnChange, this, &VolumeControls::BarVolVertChange);
  connect(volHorz_, &TSlider::OnStopTracking, this, &VolumeControls::BarVolHorzStopTracking);
  connect(balHorz_, &TSlider::OnChange, this, &VolumeControls::BarBalanceHorzChange);
  connect(balVert_, &TSlider::OnChange, this, &VolumeControls::BarBalanceVertChange);
  // The vertical volume bar can share this handler because BarVolVertChange() has already brought
  // volHorz_ level with it; only the name is left to restore.
  for (TSlider* bar : {balHorz_, volVert_, balVert_})
    connect(bar, &TSlider::OnStopTracking, this, &VolumeControls::BarBalanceHorzStopTracking);
  // A press on the track beside the thumb ends with no stop-tracking of
  // its own; without this the "Volume: n%" text would stay, and the name
  // would stop scrolling, until the next drag of a thumb.
  connect(volHorz_, &TSlider::OnMouseUp, this, &VolumeControls::BarVolHorzStopTracking);
  for (TSlider* bar : {balHorz_, volVert_, balVert_})
    connect(bar, &TSlider::OnMouseUp, this, &VolumeControls::BarBalanceHorzStopTracking);
}

QStringList VolumeControls::namesOf(MixerLine line) {
  switch (line) {
    case MixerLine::CdAudio:
      return {QStringLiteral("CD-ROM"), QStringLiteral("CD Audio")};
    case MixerLine::Midi:
      return {QStringLiteral("MIDI"), QStringLiteral("Wavetable")};
    case MixerLine::WaveOut:
      break;
  }
  return {QStringLiteral("Wave Out"), QStringLiteral("Wave")};
}

void VolumeControls::SelectMixerLine(MixerLine line) {
  if (mixer_.deviceCount() == 0) return;
  const QStringList names = namesOf(line);
  // Stays -1 when neither name is found, and the volume bar then drives the master's own line.
  MixerLineIndex = -1;
  if (!mixer_.Destinations().empty()) {
    const auto& connections = mixer_.Destinations()[0].connections;
    for (size_t i = 0; i < connections.size(); ++i)
      if (names.contains(connections[i].name)) {
        MixerLineIndex = int(i);
        break;
      }
  }
  TAudioMixer::Levels l;
  mixer_.ReadLineLevels(0, MixerLineIndex, &l);
  // A changed value writes the level back to both channels and unmutes
  // the line, through the change handler.
  volHorz_->setValue(l.left);
  // The change handler may have put up the volume text and stopped the scrolling; this undoes both
  // and moves the vertical bar to the same level.
  BarVolHorzStopTracking();
  volVert_->setValue(l.left);
  BarVolHorzStopTracking();
}

void VolumeControls::BarVolHorzChange() {
  const int value = volHorz_->Value();
  mixer_.WriteLineLevels(0, MixerLineIndex, value, -1, 0);
  name_.setScrolling(false);
  // Whole-number division: with a maximum of 65535 the divisor is 655, so 32768 shows 50% and
  // 65535 shows 100%. The maximum must be at least 100, or the divisor is 0.
  view_.ShowTrackName(QStringLiteral("Volume: %1%").arg(value / (volHorz_->MaxValue() / 100)));
  name_.placeText(0);
}

void VolumeControls::BarVolVertChange() { volHorz_->setValue(volVert_->Value()); }

void VolumeControls::BarVolHorzStopTracking() {
  volVert_->setValue(volHorz_->Value());
  view_.ShowTrackName(name_.display().SavedTrackName);
  name_.setScrolling(true);
}

namespace {
// The balance bar (0 … 100): above the centre zone only the right channel
// plays, below it only the left; released inside it the bar snaps to 50.
constexpr int kCentreLow = 40, kCentreHigh = 60, kCentre = 50;
}  // namespace

void VolumeControls::BarBalanceHorzChange() {
  const int v = balHorz_->Value();
  name_.setScrolling(false);
  if (v > kCentreHigh) {
    // A channel at 1 is silent in practice.
    mixer_.WriteLineLevels(0, -1, 1, MasterLeft, 0);
    view_.ShowTrackName(QStringLiteral("RIGHT"));
    name_.placeText(name_.boxWidth() - name_.textWidth());
  } else if (v >= kCentreLow) {
    mixer_.WriteLineLevels(0, -1, MasterLeft, MasterLeft, MasterMute);
    view_.ShowTrackName(QStringLiteral("CENTER"));
    name_.placeText(name_.boxWidth() / 2 - name_.textWidth() / 2);
  } else {
    mixer_.WriteLineLevels(0, -1, MasterLeft, 1, 0);
    view_.ShowTrackName(QStringLiteral("LEFT"));
    name_.placeText(0);
  }
}

void VolumeControls::BarBalanceVertChange() { balHorz_->setValue(balVert_->Value()); }

void VolumeControls::BarBalanceHorzStopTracking() {
  const int v = balHorz_->Value();
  if (v > kCentreLow && v < kCentreHigh) balHorz_->setValue(kCentre);
  view_.ShowTrackName(name_.display().SavedTrackName);
  name_.setScrolling(true);
}

void VolumeControls::AppEventsActivate() {
  TAudioMixer::Levels l;
  // If the master cannot be read, the levels become -1, and a move to the centre then writes
  // nothing.
  mixer_.ReadLineLevels(0, -1, &l);
  MasterLeft = l.left;
  MasterRight = l.right;
  MasterMute = l.mute;
  MasterVolumeDisabled = l.volumeDisabled;
  MasterMuteDisabled = l.muteDisabled;
}
