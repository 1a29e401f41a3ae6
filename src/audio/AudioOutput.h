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

// One user's need of the device, told only when it changes: a stop on a
// stopped player sends the device nothing. device may be null (tests, no
// device managed). The owner's thread only.
class DeviceClaim {
 public:
  DeviceClaim(DeviceUse* device, const void* user) : device_(device), user_(user) {}
  void set(bool needed) {
    if (!device_ || needed_ == needed) return;
    needed_ = needed;
    device_->setDeviceNeeded(user_, needed);
  }

 private:
  DeviceUse* device_;
  const void* user_;
  bool needed_ = false;  // what the device was last told
};
