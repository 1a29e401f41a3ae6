#pragma once

#include <mpg123.h>

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "audio/Resampler.h"
#include "playback/xaudio/ByteSource.h"
#include "playback/xaudio/XaudioCommands.h"

// One MPEG audio input decoded by libmpg123 to interleaved stereo float at
// the mixer's rate (resampled with libsoxr when the input's rate differs).
// Not thread-safe: the decoder thread owns it.
class MpegStream {
 public:
  MpegStream();
  ~MpegStream();
  MpegStream(const MpegStream&) = delete;
  MpegStream& operator=(const MpegStream&) = delete;

  // Opens path and reads its first frame; false when it is not MPEG audio
  // that libmpg123 can decode. Finds the exact length: from a Xing/Info
  // header when there is one, else by scanning the frames.
  bool open(const QString& path);
  void close();
  bool isOpen() const { return open_; }
  bool seekable() const { return input_ && input_->seekable(); }

  long rate() const { return rate_; }            // the input's own, Hz
  int64_t totalFrames() const { return total_; }  // at rate(); 0 when unknown
  int bitrateKbps() const;

  // Decodes the next frame into out (replacing its content) and returns
  // false at the end of the input, or where it breaks off; the
  // resampler's tail comes out with that last call.
  bool decode(std::vector<float>& out);
  // Moves to frame (at rate()); returns where it landed.
  int64_t seek(int64_t frame);
  // nullopt: flat.
  void setEqualizer(const std::optional<CodecEqualizer>& levels);

 private:
  void applyEqualizer();

  mpg123_handle* mh_ = nullptr;
  std::unique_ptr<ByteSource> input_;
  std::unique_ptr<Resampler> resampler_;
  bool open_ = false;
  long rate_ = 0;
  int64_t total_ = 0;
  std::optional<CodecEqualizer> eq_;
};
