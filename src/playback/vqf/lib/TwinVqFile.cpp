/*
 * Checks, opens and measures VQF files and turns their packets into stereo float samples. Both
 * measure and open start at openVqf, which tests the signature, loads FFmpeg and picks the stream;
 * measure then counts packets and closes its own context, while open keeps the demuxer and adds
 * decoder, resampler, packet and frame as members. decode asks the decoder for a frame first,
 * feeds it a packet when it wants more, and hands each frame to convert. It needs an open that
 * returned true, since it uses those members unchecked.
 */
#include "TwinVqFile.h"

#include "Ffmpeg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A damaged frame is skipped; this many in a row mean the rest is noise.
constexpr int kMaxBadPacketsInARow = 32;

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff().av_strerror(code, text, sizeof text);
  return text;
}

void quietFfmpeg() {
  // The decoder's complaints about a damaged frame are for a console; the
  // player hears of what matters through the host.
  static const bool once = (ff().av_log_set_level(AV_LOG_QUIET), true);
  (void)once;
}

// Checks the VQF signature ourselves: the demuxer, asked by name, would
// take any file.
bool isVqf(const std::string& path, std::string* why) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    *why = std::string("cannot read the file (") + std::strerror(errno) + ")";
    return false;
  }
  char magic[4] = {};
  const size_t n = std::fread(magic, 1, sizeof magic, f.get());
  if (n == 0) {
    *why = "not a VQF file (it is empty)";
    return false;
  }
  if (n < 4 || std::memcmp(magic, "TWIN", 4) != 0) {
    *why = "not a VQF file";
    return false;
  }
  return true;
}

// Opens path with the VQF demuxer and finds its TwinVQ stream.
AVFormatContext* openVqf(const std::string& path, int* stream, std::string* why) {
  // The signature test comes first, so a file that fails it returns without FFmpeg being loaded;
  // whichever step failed has filled *why.
  if (!isVqf(path, why) || !Ffmpeg::load(why)) return nullptr;
  quietFfmpeg();
  AVFormatContext* format = nullptr;
  const int r = ff().avformat_open_input(&format, path.c_str(), ff().av_find_input_format("vqf"), nullptr);
  // avformat_open_input frees the context itself when it fails, so there is nothing to close here.
  if (r < 0) {
    *why = "not a VQF file (" + avError(r) + ")";
    return nullptr;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* p = format->streams[i]->codecpar;
    if (p->codec_id == AV_CODEC_ID_TWINVQ && p->sample_rate > 0 && p->ch_layout.nb_channels > 0) {
      *stream = int(i);
      return format;
    }
  }
  ff().avformat_close_input(&format);
  *why = "not a VQF file (it holds no TwinVQ sound)";
  return nullptr;
}

}  // namespace

// Also cleans up after an open that stopped halfway: the free functions accept members that are
// still null.
TwinVqFile::~TwinVqFile() {
  if (!Ffmpeg::loaded()) return;  // nothing of FFmpeg's was ever made
  ff().av_frame_free(&frame_);
  ff().av_packet_free(&packet_);
  ff().swr_free(&swr_);
  ff().avcodec_free_context(&codec_);
  ff().avformat_close_input(&format_);
}

bool TwinVqFile::measure(const std::string& path, int64_t* frames, double* frameSeconds, std::string* why) {
  int stream = -1;
  AVFormatContext* format = openVqf(path, &stream, why);
  if (!format) return false;
  *frameSeconds = av_q2d(format->streams[stream]->time_base);
  AVPacket* packet = ff().av_packet_alloc();
  int64_t n = 0;
  while (packet && ff().av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream) ++n;
    ff().av_packet_unref(packet);
  }
  ff().av_packet_free(&packet);
  ff().avformat_close_input(&format);
  *frames = n;
  return true;
}

// On failure, what was made so far stays in the members until the destructor frees it.
bool TwinVqFile::open(const std::string& path, int outRate, std::string* why) {
  format_ = openVqf(path, &stream_, why);
  if (!format_) return false;
  const AVStream* s = format_->streams[stream_];
  sampleRate_ = s->codecpar->sample_rate;
  channels_ = s->codecpar->ch_layout.nb_channels;
  bitRate_ = s->codecpar->bit_rate;
  frameSeconds_ = av_q2d(s->time_base);
  outRate_ = outRate;
  const AVCodec* decoder = ff().avcodec_find_decoder(AV_CODEC_ID_TWINVQ);
  codec_ = decoder ? ff().avcodec_alloc_context3(decoder) : nullptr;
  if (!codec_ || ff().avcodec_parameters_to_context(codec_, s->codecpar) < 0) {
    *why = "this FFmpeg has no TwinVQ decoder";
    return false;
  }
  if (const int r = ff().avcodec_open2(codec_, decoder, nullptr); r < 0) {
    *why = "the TwinVQ decoder does not take this file (" + avError(r) + ")";
    return false;
  }
  // Mono stays mono through the resampler and is doubled afterwards, so it
  // plays at the level it was made at.
  AVChannelLayout outLayout;
  ff().av_channel_layout_default(&outLayout, channels_ == 1 ? 1 : 2);
  if (ff().swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &codec_->ch_layout, codec_->sample_fmt,
                          codec_->sample_rate, 0, nullptr) < 0 ||
      ff().swr_init(swr_) < 0) {
    *why = "the resampler cannot take this file's sound";
    return false;
  }
  packet_ = ff().av_packet_alloc();
  frame_ = ff().av_frame_alloc();
  if (!packet_ || !frame_) {
    *why = "out of memory";
    return false;
  }
  return true;
}

// Resamples one decoded frame and appends it to out as left/right pairs; a null frame, with a
// count of 0, makes swr_convert hand over its buffered tail. Having nothing to give yet counts as
// success; false means the resampler reported an error.
bool TwinVqFile::convert(const AVFrame* frame, std::vector<float>& out) {
  const int inCount = frame ? frame->nb_samples : 0;
  // An upper bound that includes samples buffered in the resampler, so converted may be larger
  // than the n frames really written.
  const int room = ff().swr_get_out_samples(swr_, inCount);
  if (room <= 0) return true;
  const int outChannels = channels_ == 1 ? 1 : 2;
  std::vector<float> converted(size_t(room) * size_t(outChannels));
  uint8_t* dst = reinterpret_cast<uint8_t*>(converted.data());
  const int n = ff().swr_convert(swr_, &dst, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                            inCount);
  if (n < 0) return false;
  const size_t at = out.size();
  out.resize(at + size_t(n) * 2);
  for (int i = 0; i < n; ++i) {
    out[at + size_t(i) * 2] = converted[size_t(i) * size_t(outChannels)];
    // For mono the offset is 0, so both sides get sample i; for stereo, frame 3 comes from samples
    // 6 and 7.
    out[at + size_t(i) * 2 + 1] = converted[size_t(i) * size_t(outChannels) + size_t(outChannels - 1)];
  }
  return true;
}

bool TwinVqFile::decode(std::vector<float>& out, std::string* why) {
  if (drained_) return false;
  for (;;) {
    int r = ff().avcodec_receive_frame(codec_, frame_);
    if (r == 0) {
      const bool ok = convert(frame_, out);
      ff().av_frame_unref(frame_);
      if (!ok) {
        *why = "the resampler failed";
        return false;
      }
      return true;
    }
    if (r == AVERROR_EOF) {
      drained_ = true;
      convert(nullptr, out);  // what the resampler still holds
      // A tail still counts as decoded sound, so this returns true and the next call ends at the
      // drained_ test. out must come in empty for this test to speak of the tail alone.
      return !out.empty();
    }
    if (r != AVERROR(EAGAIN)) {
      *why = "the TwinVQ decoder failed (" + avError(r) + ")";
      return false;
    }
    if (inputDone_) {
      // The decoder wants input that will never come: treat as the end.
      drained_ = true;
      return false;
    }
    r = ff().av_read_frame(format_, packet_);
    if (r < 0) {
      inputDone_ = true;
      // A null packet puts the decoder into draining: later receives give the frames it still
      // holds, then AVERROR_EOF.
      ff().avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index == stream_) {
      // The decoder has just answered EAGAIN, so it has room for input, and an error here counts
      // against the packet. 31 failures in a row are skipped, the 32nd ends decoding, and a packet
      // accepted in between sets the count back to 0.
      if (ff().avcodec_send_packet(codec_, packet_) < 0) {
        if (++badPackets_ >= kMaxBadPacketsInARow) {
          ff().av_packet_unref(packet_);
          *why = "the file is damaged past this point";
          return false;
        }
      } else {
        badPackets_ = 0;
      }
    }
    ff().av_packet_unref(packet_);
  }
}
