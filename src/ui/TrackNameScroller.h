#pragma once

#include <QObject>

#include "mediainfo/TrackPanel.h"

class QLabel;
class QTimer;
class TRDText;

// The track name display (TrackName, and TrackName1 that small modes show)
// and the analyser timer that scrolls it. The timer runs only while it has
// work the user can see: a name wider than its box scrolls (one that fits
// stands still at the left), or the analyser draws. An idle player, or one
// shown as a corner's button strip or not at all, is not woken 18 times a
// second. UI thread only.
class TrackNameScroller : public QObject {
  Q_OBJECT
 public:
  // The analyser's and the scrolling name's tick.
  static constexpr int kTickMs = 54;

  TrackNameScroller(TRDText* trackName, QLabel* trackName1, QObject* parent = nullptr);

  const TrackNameDisplay& display() const { return display_; }
  void ShowTrackName(const QString& text);
  // Starts or stops the timer, as the name and its box now stand; inCorner:
  // the window is a corner's button strip, which shows neither the name nor
  // the analyser.
  void update(bool inCorner);
  // The analyser draws (something plays and it has a style): the timer runs.
  void setAnimating(bool on);
  // The window is on the screen (not hidden in the tray or minimised):
  // off it, nothing is drawn, and the timer rests.
  void setOnScreen(bool on);
  bool isRunning() const;
  void stop();
  // One tick's scroll step; the caller paints the name (true: it moved).
  bool scroll();
  // While a volume or balance bar is moved the name stands where it is put.
  void setScrolling(bool on) { display_.TrackNameScrolling = on; }
  void placeText(int offsetX);
  int textWidth() const;
  int boxWidth() const;

 signals:
  // TimerAnalyzer fired.
  void tick();
  // The timer started or stopped.
  void running(bool on);
  // ShowTrackName put a text up.
  void shown();

 private:
  TRDText* name_;
  QLabel* name1_;
  TrackNameDisplay display_;
  QTimer* timer_;
  bool inCorner_ = false;
  bool animating_ = false;
  bool onScreen_ = true;
};
