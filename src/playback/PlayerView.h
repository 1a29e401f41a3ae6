#pragma once

#include <QString>

#include "playback/EngineRegistry.h"

// What the playback and playlist logic shows to the user; the main window
// implements it. UI thread only.
class PlayerView {
 public:
  virtual ~PlayerView() = default;
  virtual void setApplicationTitle(const QString& title) = 0;
  virtual void ShowTrackName(const QString& text) = 0;
  // Both seek bars (BarSeekHorz and BarSeekVert) at once.
  virtual void setSeekMaximum(int max) = 0;
  virtual void setSeekPosition(int value) = 0;
  virtual int seekPosition() const = 0;
  virtual int seekMaximum() const = 0;
  virtual void setStreamInfo(const QString& kbps, const QString& khz) = 0;
  virtual void setTimeCodeCaption(const QString& caption) = 0;
  virtual void repaintAnalyser() = 0;
  // The mixer line the volume controls act on: the one the new item plays on.
  virtual void SelectMixerLine(MixerLine line) = 0;
  // An error box that does not hold anything up (never modal).
  virtual void showError(const QString& text) = 0;
};
