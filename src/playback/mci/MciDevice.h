#pragma once

#include <QList>
#include <cstdint>

#include "audio/SourceFeeder.h"

// One opened element of a media-player control: a wave file, a MIDI file
// or the disc in a CD drive. It is read on the player's thread as a
// producer of frames at Mixer::kRate; its shape (length, tracks, line) is
// fixed when it opens and read on the UI thread.
class MciDevice : public FrameProducer {
 public:
  struct Track {
    int number = 0;
    int64_t start = 0;   // frames from the start of the medium
    int64_t length = 0;  // frames
  };

  MixerLine line() const { return line_; }
  int64_t lengthFrames() const { return length_; }
  // A file is one track, number 1; a disc has its audio tracks.
  const QList<Track>& tracks() const { return tracks_; }

 protected:
  MixerLine line_ = MixerLine::WaveOut;
  int64_t length_ = 0;
  QList<Track> tracks_;
};
