#include "audio/AudioSystem.h"

#include <QTimer>
#include <cstdio>

#include "audio/PacedOutput.h"
#include "audio/SdlOutput.h"

namespace {
AudioSystem* theSystem = nullptr;
}

AudioSystem& AudioSystem::instance() {
  if (!theSystem) {
    theSystem = new AudioSystem();
    theSystem->start();
  }
  return *theSystem;
}

void AudioSystem::shutdown() {
  if (theSystem && theSystem->output_) theSystem->output_->close();
  if (theSystem && theSystem->watch_) theSystem->watch_->stop();
}

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

void AudioSystem::start() {
  const QString choice = qEnvironmentVariable("KORVO_AUDIO", QStringLiteral("sdl"));
  if (choice == QLatin1String("null")) {
    output_ = std::make_unique<PacedOutput>();
  } else if (choice.startsWith(QLatin1String("wav:"))) {
    output_ = std::make_unique<PacedOutput>(choice.mid(4));
  } else {
    if (choice != QLatin1String("sdl"))
      std::fprintf(stderr, "korvo: unknown KORVO_AUDIO \"%s\", using sdl\n", qPrintable(choice));
    output_ = std::make_unique<SdlOutput>();
  }
  QString error;
  if (!output_->open(&mixer_, &error)) {
    fallBackToNull(QStringLiteral("cannot open the %1 output (%2)").arg(output_->name(), error));
    return;
  }
  if (dynamic_cast<SdlOutput*>(output_.get())) {
    watch_ = new QTimer(this);
    connect(watch_, &QTimer::timeout, this, [this] {
      if (!output_->healthy()) fallBackToNull(QStringLiteral("the sound device was lost"));
    });
    watch_->start(1000);
  }
}

void AudioSystem::fallBackToNull(const QString& why) {
  std::fprintf(stderr, "korvo: %s; playing silently\n", qPrintable(why));
  if (watch_) watch_->stop();
  if (output_) output_->close();
  output_ = std::make_unique<PacedOutput>();
  output_->open(&mixer_, nullptr);
}
