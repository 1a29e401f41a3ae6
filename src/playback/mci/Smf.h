#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

// What the player needs to know of a Standard MIDI File before the synth
// plays it: that it is one, how long it lasts, and where a time falls in
// ticks (for seeking), from its tempo map. Reads any byte string safely.
class Smf {
 public:
  // False with *why for anything that is not a Standard MIDI File of
  // format 0, 1 or 2 with at least one track.
  bool parse(const QByteArray& bytes, QString* why);

  int format() const { return format_; }
  int trackCount() const { return tracks_; }
  int64_t endTick() const { return endTick_; }
  // Milliseconds from the start to the last track's end.
  double lengthMs() const { return msAt(endTick_); }
  // The longest song parse() takes: a day.
  static constexpr double kMaxLengthMs = 24.0 * 3600 * 1000;
  double msAt(int64_t tick) const;
  int64_t tickAt(double ms) const;

 private:
  struct Tempo {
    int64_t tick;
    double ms;           // when it takes effect
    double msPerTick;
  };
  void readTrack(const uint8_t* p, size_t size);

  int format_ = 0, tracks_ = 0;
  int division_ = 96;
  double smpteMsPerTick_ = 0;  // > 0 for time-code divisions: no tempo
  int64_t endTick_ = 0;
  QList<QPair<int64_t, uint32_t>> tempoEvents_;  // tick, microseconds per quarter
  QList<Tempo> map_;
};
