#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <variant>

#include "platform/UiInbox.h"
#include "playback/xaudio/XaudioCommands.h"

class AudioSource;
class DeviceUse;
class Mixer;
class XaudioDecoder;

// The MPEG audio player: libmpg123 decoding on a thread of its own into a
// mixer source on "Wave Out".
//
// Note on threads: construct, command and destroy on the UI thread.
// Commands are queued to the decoder thread and run there in order. The
// notifications below are emitted on the UI thread (queued from the decoder
// thread). Each carries the generation of the command it follows; one from
// before a later Stop, InputSeek or InputOpen is dropped, so a stale report
// never acts on the wrong track.
//
// Units: positions are Offset on a Range of 400; durations in seconds; bit
// rate in kbit/s; frequency in Hz.
class TXaudioPlayer : public QObject, public XaudioCommands {
  Q_OBJECT
 public:
  // (No Priority: the decoder thread runs at the normal priority.)
  // device: told when the player needs the sound device (from Play) and no
  // longer (after OutputClose); null where no device is managed.
  explicit TXaudioPlayer(Mixer& mixer, DeviceUse* device = nullptr, QObject* parent = nullptr);
  ~TXaudioPlayer() override;

  void InputOpen(const QString& pathOrUrl) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void InputSeek(unsigned offset, unsigned range) override;
  void OutputClose() override;
  void Exit() override;
  void SetCodecEqualizer(const std::optional<CodecEqualizer>& levels) override;

  // The gain in dB that a signed band level gives: level × 0.3, so ±40
  // (the equalizer sliders' range) is ±12 dB. Levels are clamped to ±40.
  // Headroom: the decoder takes half the highest boost off every band and
  // bends peaks above -1 dBFS softly (MpegStream::applyEqualizer), so a
  // raised band is heard +6 dB louder at +40 against the flat sound, and
  // nothing is cut off at full scale.
  static double bandGainDb(int level);

  static constexpr int kBands = 32;

  // What the decoder thread tells, one struct a kind; deliver() turns each
  // into its signal on the UI thread, in the order posted.
  struct State { int state; };                     // XaudioState
  struct Nack { int command; QString reason; };    // the refused XaudioCommand
  struct Position { unsigned offset, range; };
  struct Timecode { int hours, minutes, seconds, fractions; };
  struct Duration { unsigned seconds; };
  struct StreamInfo { int kbps, hz; };
  struct Name { QString name; };
  struct Tags { QString title, artist, album; };   // the file's ID3v2 tag
  struct StreamTitle { QString title; };
  using Event = std::variant<State, Nack, Position, Timecode, Duration, StreamInfo, Name, Tags, StreamTitle>;
  struct Notification {
    uint64_t generation = 0;
    Event event;
  };
  // Where the bar stands and the elapsed time come several times a second
  // and can wait for the window's next analyser tick: only the rest wakes it.
  void post(Notification n) {
    if (std::holds_alternative<Position>(n.event) || std::holds_alternative<Timecode>(n.event))
      inbox_.pushLazy(std::move(n));
    else
      inbox_.push(std::move(n));
  }
  // UI thread: while the window's analyser timer runs, it collects the
  // lazy notifications at each tick (takeNotifications).
  void collectOnTick(bool on) { inbox_.collectOnTick(on); }
  void takeNotifications() { inbox_.drain(); }
  void deliver(const Notification& n);

 signals:
  void NotifyPlayerState(int State);
  // Reason: why, for a stream that cannot be opened or played on, or a
  // file of another kind ("" where the refusal says enough).
  void NotifyNack(int Command, const QString& Reason);
  void NotifyInputPosition(unsigned Offset, unsigned Range);
  void NotifyInputTimecode(int Hours, int Minutes, int Seconds, int Fractions);
  void NotifyInputDuration(unsigned Duration);
  void NotifyInputStreamInfo(int BitrateKbps, int Frequency);
  void NotifyInputName(const QString& Name);
  // The opened file's ID3v2 title, artist and album, right after its name
  // (empty texts where it has none).
  void NotifyInputTags(const QString& Title, const QString& Artist, const QString& Album);
  // What a stream plays now: its station's name, then each title it sends,
  // when the audio it belongs to is heard.
  void NotifyStreamTitle(const QString& Title);

 private:
  void send(int command, bool newGeneration, const QString& text = QString(), unsigned a = 0, unsigned b = 0,
            const std::optional<CodecEqualizer>& eq = std::nullopt);

  Mixer& mixer_;
  DeviceUse* device_;
  AudioSource* source_ = nullptr;
  uint64_t generation_ = 0;
  UiInbox<Notification> inbox_{[this](Notification& n) { deliver(n); }};
  std::unique_ptr<XaudioDecoder> decoder_;
};
