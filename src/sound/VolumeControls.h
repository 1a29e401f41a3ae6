#pragma once

#include <QObject>
#include <cstdint>

#include "audio/Mixer.h"

class TSlider;

// The volume and balance bars and the mixer line they set. Each comes as a
// horizontal and a vertical bar (the skin shows one of them) kept at the
// same value. They act on the mixer line the current item plays on.
// UI thread only.
class VolumeControls : public QObject {
  Q_OBJECT
 public:
  struct Levels {
    uint16_t left, right;
  };
  // volume 0..65535, balance 0..100: at 50 both channels get the volume;
  // towards either end the other channel falls linearly to 0.
  static Levels levels(int volume, int balance);

  VolumeControls(TSlider* volHorz, TSlider* volVert, TSlider* balanceHorz, TSlider* balanceVert,
                 Mixer& mixer, QObject* parent = nullptr);

  // The line the bars act on from now on ("Wave Out" at first); the bars
  // show its level.
  void selectLine(MixerLine line);

  // The bars take what the line holds (its louder channel).
  void showLine();

 private:
  void changed(TSlider* bar, TSlider* twin);

  TSlider *volHorz_, *volVert_, *balHorz_, *balVert_;
  Mixer& mixer_;
  Mixer::Control* line_;
};
