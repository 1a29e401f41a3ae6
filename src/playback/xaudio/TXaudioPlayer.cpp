#include "playback/xaudio/TXaudioPlayer.h"

#include <algorithm>
#include <cstdio>

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"
#include "playback/PlaybackEngine.h"
#include "playback/xaudio/XaudioDecoder.h"

TXaudioPlayer::TXaudioPlayer(Mixer& mixer, DeviceUse* device, QObject* parent)
    : QObject(parent), mixer_(mixer), device_(device) {
  // About three quarters of a second of buffer for a stream (2^15 frames:
  // the ring's size is a power of two, and a request just above one would
  // double it), enough to ride out the network, short enough that Stop
  // feels immediate; a file uses less of it (see XaudioDecoder).
  QString error;
  source_ = mixer.addSource(MixerLine::WaveOut, 1 << 15, &error);
  if (!source_) {
    std::fprintf(stderr, "korvo: the MPEG player cannot play: %s\n", qPrintable(error));
    return;
  }
  decoder_ = std::make_unique<XaudioDecoder>(this, source_, &mixer);
}

TXaudioPlayer::~TXaudioPlayer() {
  decoder_.reset();  // joins the decoder thread, the source's producer
  mixer_.removeSource(source_);
  if (device_) device_->setDeviceNeeded(this, false);
}

double TXaudioPlayer::bandGainDb(int level) { return std::clamp(level, -kBandLevelMax, kBandLevelMax) * 0.3; }

void TXaudioPlayer::send(int command, bool newGeneration, const QString& text, unsigned a, unsigned b,
                         const std::optional<CodecEqualizer>& eq) {
  if (newGeneration) ++generation_;
  if (!decoder_) {
    // No mixer input: every attempt to play is refused as it would be for
    // an input that cannot be opened.
    if (command == XaudioCommand::InputOpen || command == XaudioCommand::Play)
      post(Notification{generation_, Nack{command, QString()}});
    return;
  }
  decoder_->post(XaudioDecoder::Command{command, generation_, text, a, b, eq});
}

void TXaudioPlayer::InputOpen(const QString& pathOrUrl) { send(XaudioCommand::InputOpen, true, pathOrUrl); }
void TXaudioPlayer::Play() {
  if (device_) device_->setDeviceNeeded(this, true);
  send(XaudioCommand::Play, false);
}
void TXaudioPlayer::Pause() { send(XaudioCommand::Pause, false); }
void TXaudioPlayer::Stop() { send(XaudioCommand::Stop, true); }
void TXaudioPlayer::InputSeek(unsigned offset, unsigned range) { send(XaudioCommand::InputSeek, true, {}, offset, range); }
void TXaudioPlayer::OutputClose() {
  send(XaudioCommand::OutputClose, false);
  if (device_) device_->setDeviceNeeded(this, false);
}
void TXaudioPlayer::Exit() { send(XaudioCommand::Exit, true); }
void TXaudioPlayer::SetCodecEqualizer(const std::optional<CodecEqualizer>& levels) {
  send(XaudioCommand::SetCodecEqualizer, false, {}, 0, 0, levels);
}

namespace {
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

void TXaudioPlayer::deliver(const Notification& n) {
  if (n.generation != generation_) return;
  std::visit(Overloaded{
                 [this](const State& e) { emit NotifyPlayerState(e.state); },
                 [this](const Nack& e) { emit NotifyNack(e.command, e.reason); },
                 [this](const Position& e) { emit NotifyInputPosition(e.offset, e.range); },
                 [this](const Timecode& e) { emit NotifyInputTimecode(e.hours, e.minutes, e.seconds, e.fractions); },
                 [this](const Duration& e) { emit NotifyInputDuration(e.seconds); },
                 [this](const StreamInfo& e) { emit NotifyInputStreamInfo(e.kbps, e.hz); },
                 [this](const Name& e) { emit NotifyInputName(e.name); },
                 [this](const Tags& e) { emit NotifyInputTags(e.title, e.artist, e.album); },
                 [this](const StreamTitle& e) { emit NotifyStreamTitle(e.title); },
             },
             n.event);
}
