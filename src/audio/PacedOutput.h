#pragma once

#include <QString>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/AudioOutput.h"

// Pulls the mix in real time without a sound card: "null" throws it away,
// "wav:PATH" writes exactly what would be heard to a 16-bit stereo WAV
// file whose header is brought up to date at least once a second, so the
// file is valid to a reader while the player runs. A file that cannot be
// written (a full disk) is said once on standard error; the sound plays on
// and the file keeps what was written, with a header that says so.
class PacedOutput : public AudioOutput {
 public:
  // An empty wavPath makes the null output.
  explicit PacedOutput(QString wavPath = QString());
  ~PacedOutput() override;
  bool open(Mixer* mixer, QString* error) override;
  void close() override;
  QString name() const override;

  // 50 ms: what a sound server asks for at a time; fewer wake-ups cost
  // less CPU than smaller blocks would.
  static constexpr int kBlockFrames = 2205;

 private:
  void run();
  void writeHeader();
  void writeFailed(int error);

  QString wavPath_;
  Mixer* mixer_ = nullptr;
  std::FILE* file_ = nullptr;
  uint64_t dataBytes_ = 0;
  bool writeFailed_ = false;
  std::atomic<bool> running_{false};
  std::thread thread_;
};
