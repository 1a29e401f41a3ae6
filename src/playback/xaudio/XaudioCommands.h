#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The commands the playback controller sends the MPEG player. Numbers are
// the ones a refusal (Nack) reports.
namespace XaudioCommand {
enum : int {
  Exit = 1,
  Play = 3,
  Pause = 4,
  Stop = 5,
  InputSeek = 6,
  InputOpen = 7,
  OutputClose = 17,
  SetCodecEqualizer = 58,
  // (59, asking for the decoder's equalizer, is never sent: its answer was never used.)
};
}

namespace XaudioState {
enum : int { Stopped = 0, Playing = 1, Paused = 2, EndOfInput = 3 };
}

// 32 signed band levels for the left channel, then 32 for the right.
using CodecEqualizer = std::array<int8_t, 64>;

// Note on threads: every method is called on the UI thread and returns at
// once; the player carries the commands out in the order sent.
class XaudioCommands {
 public:
  virtual ~XaudioCommands() = default;
  virtual void InputOpen(const QString& pathOrUrl) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Stops, rewinds to the start and keeps the input open; reports state 0.
  virtual void Stop() = 0;
  // Moves to offset/range of the input.
  virtual void InputSeek(unsigned offset, unsigned range) = 0;
  virtual void OutputClose() = 0;
  virtual void Exit() = 0;
  // nullopt: equalizer off.
  virtual void SetCodecEqualizer(const std::optional<CodecEqualizer>& levels) = 0;
};
