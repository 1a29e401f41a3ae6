#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// A VQF file read with libavformat's VQF demuxer and decoded with
// libavcodec's TwinVQ decoder, converted by libswresample to interleaved
// stereo float at the player's rate. One TwinVQ frame is one packet.
class TwinVqFile {
 public:
  TwinVqFile() = default;
  ~TwinVqFile();
  TwinVqFile(const TwinVqFile&) = delete;
  TwinVqFile& operator=(const TwinVqFile&) = delete;

  // Opens path for decoding to outRate; false with the reason in *why.
  bool open(const std::string& path, int outRate, std::string* why);
  // Appends the next decoded frames to out; false at the end of the file,
  // with *why set when decoding broke off instead.
  bool decode(std::vector<float>& out, std::string* why);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // The mode as a VQF header names it: kHz and kbit/s per channel.
  int kiloHertz() const { return sampleRate_ / 1000; }
  int kbitPerChannel() const { return channels_ > 0 ? int(bitRate_ / 1000 / channels_) : 0; }
  double frameSeconds() const { return frameSeconds_; }

  // The number of TwinVQ frames of path and the seconds each lasts, read
  // without decoding; false with the reason in *why.
  static bool measure(const std::string& path, int64_t* frames, double* frameSeconds, std::string* why);

 private:
  bool convert(const AVFrame* frame, std::vector<float>& out);

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  int sampleRate_ = 0, channels_ = 0, outRate_ = 0;
  int64_t bitRate_ = 0;
  double frameSeconds_ = 0;
  bool inputDone_ = false, drained_ = false;
  int badPackets_ = 0;
};
