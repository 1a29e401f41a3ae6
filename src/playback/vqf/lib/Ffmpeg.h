#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/sha.h>
#include <libswresample/swresample.h>
}

#include <string>

// FFmpeg as this library uses it, loaded the first time a file is opened
// or the code book is checked, not when the library itself is loaded: every
// launch of the player sets the library up, and a launch that only hands a
// file to the running player should not pay for FFmpeg.
#define KORVO_FFMPEG_FUNCTIONS(X)                                                                            \
  X(av_free) X(av_sha_alloc) X(av_sha_init) X(av_sha_update) X(av_sha_final) X(av_strerror)                  \
  X(av_log_set_level) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_channel_layout_default)      \
  X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_read_frame) X(av_find_input_format)           \
  X(avformat_open_input) X(avformat_close_input) X(avcodec_find_decoder) X(avcodec_alloc_context3)           \
  X(avcodec_free_context) X(avcodec_parameters_to_context) X(avcodec_open2) X(avcodec_send_packet)           \
  X(avcodec_receive_frame) X(swr_alloc_set_opts2) X(swr_init) X(swr_free) X(swr_get_out_samples) X(swr_convert)

struct Ffmpeg {
#define KORVO_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  KORVO_FFMPEG_FUNCTIONS(KORVO_FFMPEG_MEMBER)
#undef KORVO_FFMPEG_MEMBER

  // Loads FFmpeg's libraries once (thread-safe); false with *why when they
  // or one of the functions cannot be found.
  static bool load(std::string* why);
  static bool loaded();
};

// The functions; only after Ffmpeg::load() returned true.
const Ffmpeg& ff();
