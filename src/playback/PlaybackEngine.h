#pragma once

#include <QString>

// The engines besides MPEG (VQF, CD audio, wave and MIDI, modules) behind
// one interface; the controller picks one by the item's extension.
// Note on threads: every method is called on the UI thread; an engine
// decodes on a thread of its own into its mixer source. Positions and
// lengths are in the engine's seek-bar unit (the controller does not
// convert them); see seekUnit().
class PlaybackEngine {
 public:
  virtual ~PlaybackEngine() = default;
  // "VQF", "CDPLAYER", "MEDIAPLAYER" or "MODPLAYER".
  virtual QString kind() const = 0;
  // Starts path from its beginning. False when it cannot (the engine has
  // already told the user why).
  virtual bool start(const QString& path) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void stop() = 0;
  virtual int seekMaximum() const = 0;
  virtual int position() const = 0;
  virtual void seek(int value) = 0;
};
