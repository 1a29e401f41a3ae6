#pragma once

#include <QObject>
#include <QStringList>

#include "audio/AudioSource.h"
#include "sound/TAudioMixer.h"

class PlayerView;
class TSlider;
class TrackNameScroller;

// The volume and balance bars. Volume sets the mixer line the current item
// plays on ("Wave Out", "MIDI" or "CD Audio", found by name among the
// master's connections); balance pans the master line in three zones.
// While a bar moves, the track name shows the volume or the zone. Each
// bar comes as a horizontal and a vertical twin (the skin shows one).
// UI thread only.
class VolumeControls : public QObject {
  Q_OBJECT
 public:
  VolumeControls(TSlider* volHorz, TSlider* volVert, TSlider* balanceHorz, TSlider* balanceVert, TAudioMixer& mixer,
                 TrackNameScroller& name, PlayerView& view, QObject* parent = nullptr);

  // The two names a line may have on a mixer.
  static QStringList namesOf(MixerLine line);

  void SelectMixerLine(MixerLine line);
  void BarVolHorzChange();
  void BarVolVertChange();
  void BarVolHorzStopTracking();
  void BarBalanceHorzChange();
  void BarBalanceVertChange();
  void BarBalanceHorzStopTracking();
  void AppEventsActivate();

  int MixerLineIndex = -1;  // within the master's connections; -1: the master itself
  int MasterLeft = -1, MasterRight = -1, MasterMute = -1;
  bool MasterVolumeDisabled = false, MasterMuteDisabled = false;

 private:
  TSlider *volHorz_, *volVert_, *balHorz_, *balVert_;
  TAudioMixer& mixer_;
  TrackNameScroller& name_;
  PlayerView& view_;
};
