/*
 * Drives the mixer from its own thread against the steady clock, one block at a time, and either
 * drops the result or appends it to a WAV file. open writes a first header before the thread
 * starts, run appends blocks and refreshes the header, and close joins the thread before the last
 * header and fclose. That order leaves file_, dataBytes_ and writeFailed_ to one thread at a time,
 * so they need no lock.
 */
#include "audio/PacedOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>

#include <pthread.h>

#include "audio/Mixer.h"

namespace {
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
void put16(unsigned char* p, uint16_t v) {
  p[0] = v & 0xFF;
  p[1] = v >> 8;
}
}  // namespace

PacedOutput::PacedOutput(QString wavPath) : wavPath_(std::move(wavPath)) {}

PacedOutput::~PacedOutput() { close(); }

QString PacedOutput::name() const { return wavPath_.isEmpty() ? QStringLiteral("null") : "wav:" + wavPath_; }

bool PacedOutput::open(Mixer* mixer, QString* error) {
  close();
  mixer_ = mixer;
  if (!wavPath_.isEmpty()) {
    file_ = std::fopen(wavPath_.toLocal8Bit().constData(), "wb");
    if (!file_) {
      if (error) *error = QStringLiteral("cannot write %1: %2").arg(wavPath_, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    // Unbuffered: each block is one write, so a failing one is known at
    // once and the header never counts bytes that are not in the file.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    dataBytes_ = 0;
    writeFailed_ = false;
    writeHeader();
  }
  running_ = true;
  thread_ = std::thread([this] { run(); });
  return true;
}

void PacedOutput::close() {
  if (running_.exchange(false) && thread_.joinable()) thread_.join();
  if (file_) {
    writeHeader();
    std::fclose(file_);
    file_ = nullptr;
  }
}

void PacedOutput::writeHeader() {
  unsigned char h[44];
  std::memcpy(h, "RIFF", 4);
  // Capped so that 36 + data still fits the 32-bit RIFF size; beyond that the sizes stay at their
  // largest value instead of wrapping.
  const uint32_t data = uint32_t(std::min<uint64_t>(dataBytes_, 0xFFFFFFFFu - 36));
  put32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);
  put16(h + 22, Mixer::kChannels);
  put32(h + 24, Mixer::kRate);
  put32(h + 28, Mixer::kRate * Mixer::kChannels * 2);
  put16(h + 32, Mixer::kChannels * 2);
  put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, data);
  const long at = std::ftell(file_);
  std::fseek(file_, 0, SEEK_SET);
  errno = 0;
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h || std::fflush(file_) != 0) writeFailed(errno);
  // Returns to the end of the samples for the next block. On the first call at is 0, so the
  // position becomes 44, just past the new header.
  std::fseek(file_, at > 44 ? at : 44, SEEK_SET);
}

void PacedOutput::writeFailed(int error) {
  if (writeFailed_) return;
  writeFailed_ = true;
  // Callers clear errno before writing, so 0 here means no reason was given, and EIO is reported
  // instead.
  std::fprintf(stderr, "korvo: the sound cannot be written to %s (%s); it plays on without being written\n",
               wavPath_.toLocal8Bit().constData(), std::strerror(error ? error : EIO));
}

void PacedOutput::run() {
  pthread_setname_np(pthread_self(), "korvo-output");
  std::vector<float> mix(kBlockFrames * Mixer::kChannels);
  std::vector<int16_t> pcm(kBlockFrames * Mixer::kChannels);
  using clock = std::chrono::steady_clock;
  const auto block = std::chrono::microseconds(1'000'000LL * kBlockFrames / Mixer::kRate);
  auto next = clock::now();
  auto lastHeader = next;
  while (running_.load(std::memory_order_acquire)) {
    mixer_->render(mix.data(), kBlockFrames);
    if (file_ && !writeFailed_) {
      Mixer::toPcm16(mix.data(), pcm.data(), mix.size());
      errno = 0;
      const size_t written = std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), file_);
      dataBytes_ += written * sizeof(int16_t);
      if (written != pcm.size()) writeFailed(errno);
      if (clock::now() - lastHeader >= std::chrono::seconds(1)) {
        writeHeader();
        lastHeader = clock::now();
      }
    }
    // The deadline moves a fixed step from the previous one, so time spent rendering or writing
    // does not add up as drift: 2205 frames at 44100 Hz are exactly 50000 microseconds.
    next += block;
    // A stall (suspend, debugger) must not be followed by a burst.
    if (clock::now() - next > std::chrono::milliseconds(200)) next = clock::now();
    std::this_thread::sleep_until(next);
  }
}
