#pragma once

#include <mpg123.h>

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "audio/Resampler.h"
#include "playback/xaudio/ByteSource.h"
#include "playback/xaudio/HttpStream.h"
#include "playback/xaudio/XaudioCommands.h"

// One MPEG audio input decoded by libmpg123 to interleaved stereo float at
// the mixer's rate (resampled with libsoxr when the input's rate differs):
// a file, read as needed, or a network stream, fed to the decoder as its
// bytes arrive so a slow network never holds the decoder thread up.
// Not thread-safe: the decoder thread owns it.
class MpegStream {
 public:
  MpegStream();
  ~MpegStream();
  MpegStream(const MpegStream&) = delete;
  MpegStream& operator=(const MpegStream&) = delete;

  // Opens path and reads its first frame; false when it is not MPEG audio
  // that libmpg123 can decode. Finds the exact length: from a Xing/Info
  // header when there is one, else by scanning the frames. A stream URL
  // opens at once: its connection is made while decoding waits for it.
  bool open(const QString& path);
  void close();
  bool isOpen() const { return open_; }
  bool isStream() const { return http_ != nullptr; }
  bool seekable() const { return input_ && input_->seekable(); }

  long rate() const { return rate_; }            // the input's own, Hz; 0 before a stream's first frame
  int64_t totalFrames() const { return total_; }  // at rate(); 0 when unknown
  int bitrateKbps() const;

  enum class Decoded { Audio, Waiting, End };
  // Decodes the next frame into out (replacing its content). End at the
  // end of the input, or where it breaks off, with the resampler's tail;
  // Waiting while a stream has no bytes yet.
  Decoded decode(std::vector<float>& out);
  // Why a stream ended early ("" when it did not).
  QString streamError() const { return streamError_; }
  // Why the last open of a file failed, when that is known ("" else).
  QString openError() const { return openError_; }
  // The ID3v2 tag's title, artist and album of the file just opened
  // (empty where it has none).
  struct Tags {
    QString title, artist, album;
  };
  Tags id3v2Tags() const;
  HttpStream* http() const { return http_.get(); }
  // Moves to frame (at rate()); returns where it landed.
  int64_t seek(int64_t frame);
  // nullopt: flat.
  void setEqualizer(const std::optional<CodecEqualizer>& levels);

 private:
  void newHandle();
  Decoded decodeFile(std::vector<float>& out);
  static void softLimit(std::vector<float>& samples);
  void applyEqualizer();
  bool formatChanged();
  Decoded decodeStream(std::vector<float>& out);
  Decoded output(const unsigned char* audio, size_t bytes, std::vector<float>& out);

  mpg123_handle* mh_ = nullptr;
  std::unique_ptr<ByteSource> input_;
  std::unique_ptr<HttpStream> http_;
  size_t fedWithoutAudio_ = 0;
  int errorsInARow_ = 0;
  QString streamError_;
  QString openError_;
  std::unique_ptr<Resampler> resampler_;
  bool open_ = false;
  long rate_ = 0;
  int64_t total_ = 0;
  std::optional<CodecEqualizer> eq_;
  bool limit_ = false;  // some band is raised: peaks are bent, not cut
};
