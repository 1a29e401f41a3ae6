/*
 * Plays a file through the library behind VqfBinding, which is handed a record of callbacks in
 * host_. Through them it writes frames into this engine's mixer source, asks how many were heard,
 * flushes the buffer and reports errors. start() learns of a failure from the reported text, and
 * takeEnd() finds the end by comparing times.
 */
#include "playback/vqf/VqfEngine.h"

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"
#include "playback/vqf/VqfBinding.h"

VqfEngine::VqfEngine(Mixer* mixer, DeviceUse* device) : mixer_(mixer), device_(device, this) {
  // Half a second of buffer, as the other players have, so a stop is heard
  // at once.
  if (mixer_) source_ = mixer_->addSource(MixerLine::WaveOut, Mixer::kRate / 2, &sourceError_);
  host_.size = sizeof host_;
  host_.rate = Mixer::kRate;
  // The callbacks are static, so each gets the engine back from this pointer.
  host_.context = this;
  host_.write = &VqfEngine::hostWrite;
  host_.heard = &VqfEngine::hostHeard;
  host_.flush = &VqfEngine::hostFlush;
  host_.setActive = &VqfEngine::hostSetActive;
  host_.report = &VqfEngine::hostReport;
}

VqfEngine::~VqfEngine() {
  // The library must let go of the host before the source goes.
  if (started_) VqfBinding::VqfStop();
  device_.set(false);
  if (mixer_ && source_) mixer_->removeSource(source_);
}


bool VqfEngine::start(const QString& path) {
  error_.clear();
  endTold_ = false;
  started_ = false;
  path_ = path;
  const QString name = EngineRegistry::fileNamePart(path);
  if (!source_) {
    error_ = name + ": " + (sourceError_.isEmpty() ? QStringLiteral("no sound output") : sourceError_);
    return false;
  }
  if (!VqfBinding::loaded()) {
    error_ = name + ": the VQF decoder library vqf.dll is not loaded";
    return false;
  }
  {
    // Emptied first, so text found after VqfStart belongs to this start. The lock ends with this
    // block because hostReport takes it too and would deadlock if called from within VqfStart.
    std::lock_guard<std::mutex> lock(reportLock_);
    report_.clear();
  }
  device_.set(true);
  VqfBinding::VqfStart(path, &host_);
  std::lock_guard<std::mutex> lock(reportLock_);
  if (!report_.isEmpty()) {
    device_.set(false);
    error_ = name + ": " + report_;
    return false;
  }
  started_ = true;
  return true;
}

void VqfEngine::pause() {
  VqfBinding::VqfPause();
  device_.set(false);
}

void VqfEngine::resume() {
  // After a failed start or a stop, the device must not be claimed again.
  if (!started_) return;
  device_.set(true);
  VqfBinding::VqfRestart();
}

void VqfEngine::stop() {
  VqfBinding::VqfStop();
  started_ = false;
  device_.set(false);
}

bool VqfEngine::takeEnd() {
  if (!started_ || endTold_) return false;
  // Compared as minutes and seconds: a 205-second file ends once both read 03:25. endTold_ lets
  // this be told once per start.
  if (VqfBinding::VqfElapsedText(path_) != VqfBinding::VqfTotalText(path_)) return false;
  endTold_ = true;
  return true;
}

int VqfEngine::elapsedSeconds() const { return started_ ? VqfBinding::elapsedSeconds(path_) : -1; }

int VqfEngine::lengthSeconds() const { return VqfBinding::totalSeconds(path_); }

size_t VqfEngine::hostWrite(void* context, const float* frames, size_t count) noexcept {
  return static_cast<VqfEngine*>(context)->source_->ring().write(frames, count);
}

uint64_t VqfEngine::hostHeard(void* context) noexcept {
  auto* e = static_cast<VqfEngine*>(context);
  // Counts from the last flush: 66150 frames consumed with a base of 44100 gives 22050.
  return e->source_->consumedFrames() - e->heardBase_.load();
}

void VqfEngine::hostFlush(void* context) noexcept {
  auto* e = static_cast<VqfEngine*>(context);
  e->heardBase_ = e->source_->dropBuffered();
}

void VqfEngine::hostSetActive(void* context, int active) noexcept {
  static_cast<VqfEngine*>(context)->source_->setActive(active != 0);
}

void VqfEngine::hostReport(void* context, const char* message) noexcept {
  auto* e = static_cast<VqfEngine*>(context);
  // An exception leaving a noexcept function would end the process.
  try {
    std::lock_guard<std::mutex> lock(e->reportLock_);
    e->report_ = QString::fromUtf8(message ? message : "");
  } catch (...) {
  }
}
