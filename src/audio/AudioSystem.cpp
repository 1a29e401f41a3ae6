/*
 * Decides when an output is opened, replaced and let go. A user's request opens it through
 * openOutput, which falls back to a silent PacedOutput on failure; a one-second watch does the
 * same when an open device stops being healthy. When the last user leaves, a one-shot timer leads
 * to release, which closes and drops the device.
 */
#include "audio/AudioSystem.h"

#include <QTimer>
#include <cstdio>

#include "audio/PacedOutput.h"
#include "audio/SdlOutput.h"

namespace {

AudioSystem* theSystem = nullptr;

std::unique_ptr<AudioOutput> configuredOutput() {
  const QString choice = qEnvironmentVariable("KORVO_AUDIO", QStringLiteral("sdl"));
  if (choice == QLatin1String("null")) return std::make_unique<PacedOutput>();
  if (choice.startsWith(QLatin1String("wav:"))) return std::make_unique<PacedOutput>(choice.mid(4));
  if (choice != QLatin1String("sdl"))
    std::fprintf(stderr, "korvo: unknown KORVO_AUDIO \"%s\", using sdl\n", qPrintable(choice));
  return std::make_unique<SdlOutput>();
}

}  // namespace

AudioSystem& AudioSystem::instance() {
  if (!theSystem) theSystem = new AudioSystem(configuredOutput);
  return *theSystem;
}

void AudioSystem::shutdown() {
  if (!theSystem) return;
  if (theSystem->output_) theSystem->output_->close();
  theSystem->watch_->stop();
  theSystem->releaseTimer_->stop();
}

AudioSystem::AudioSystem(OutputFactory makeOutput)
    : makeOutput_(std::move(makeOutput)), watch_(new QTimer(this)), releaseTimer_(new QTimer(this)) {
  connect(watch_, &QTimer::timeout, this, [this] {
    if (output_ && !output_->healthy()) fallBackToNull(QStringLiteral("the sound device was lost"));
  });
  releaseTimer_->setSingleShot(true);
  releaseTimer_->setInterval(kReleaseAfterMs);
  connect(releaseTimer_, &QTimer::timeout, this, &AudioSystem::release);
}

void AudioSystem::probe() {
  if (output_ || !users_.isEmpty()) return;
  openOutput();
  // Nobody needs it yet: released unless something starts playing.
  if (output_ && output_->isDevice()) releaseTimer_->start();
}

AudioSystem::~AudioSystem() {
  if (output_) output_->close();
}

void AudioSystem::openOutput() {
  if (output_) output_->close();
  output_ = makeOutput_();
  standIn_ = false;
  QString error;
  if (!output_->open(&mixer_, &error)) {
    fallBackToNull(QStringLiteral("cannot open the %1 output (%2)").arg(output_->name(), error));
    return;
  }
  // A successful open forgets the last complaint, so the same trouble is reported again if it
  // returns later.
  lastComplaint_.clear();
  if (output_->isDevice()) watch_->start(1000);
}

void AudioSystem::fallBackToNull(const QString& why) {
  // Said once for as long as the same trouble lasts, not at every track.
  if (why != lastComplaint_) std::fprintf(stderr, "korvo: %s; playing silently\n", qPrintable(why));
  lastComplaint_ = why;
  watch_->stop();
  if (output_) output_->close();
  output_ = std::make_unique<PacedOutput>();
  output_->open(&mixer_, nullptr);
  standIn_ = true;
}

void AudioSystem::release() {
  if (!users_.isEmpty() || !output_ || standIn_ || !output_->isDevice()) return;
  watch_->stop();
  output_->close();
  output_.reset();
}

void AudioSystem::setDeviceNeeded(const void* user, bool needed) {
  if (!needed) {
    // users_ is a set, so repeated requests from one user count once and a single withdrawal ends
    // them all.
    users_.remove(user);
    if (users_.isEmpty() && output_ && output_->isDevice()) releaseTimer_->start();
    return;
  }
  users_.insert(user);
  // A track that starts 200 ms after the last one let go finds the device still open: stopping the
  // 500 ms timer here keeps it from closing under the new user.
  releaseTimer_->stop();
  // Released, or standing in for a device that was lost or would not
  // open: try the device again.
  if (!output_ || standIn_) openOutput();
}
