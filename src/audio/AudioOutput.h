#pragma once

#include <QString>

class Mixer;

// A sound output that pulls the mix at Mixer::kRate, stereo.
// Note on threads: open, close and healthy are called on the UI thread; the
// output calls Mixer::render on a thread of its own (the SDL callback or a
// pacing thread) between open and close.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts pulling from mixer. On failure returns false and sets *error.
  virtual bool open(Mixer* mixer, QString* error) = 0;
  virtual void close() = 0;
  // False once the device has been lost (unplugged, server gone).
  virtual bool healthy() const { return true; }
  virtual QString name() const = 0;
  // A device shared with other programs: released while nothing plays.
  virtual bool isDevice() const { return false; }
};

// What an engine tells the audio system about its use of the sound
// device: it needs it from Play on, and no longer after OutputClose.
// UI thread only.
class DeviceUse {
 public:
  virtual ~DeviceUse() = default;
  virtual void setDeviceNeeded(const void* user, bool needed) = 0;
};
