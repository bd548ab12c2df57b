#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <string>

#include "app/library/LibrarySymbol.h"

namespace tappino {

// The FFmpeg functions the sound importer uses, taken from the shared libraries when a sound is first
// decoded. The program does not link FFmpeg: its libraries (and the eighty others they pull in) cost
// memory and start-up time that only an import needs.
struct FfmpegLibrary : LoadedOnFirstUse<FfmpegLibrary> {
    // The files looked for, by their soname; the defaults are the ones these headers belong to.
    struct Sonames {
        std::string avutil;
        std::string swresample;
        std::string avcodec;
        std::string avformat;
    };
    static Sonames defaultSonames();

    // Loads and checks the libraries: each must be the major version these headers describe and at
    // least their minor version (structures only grow within a major version). Nothing when one is
    // missing, lacks a function or has another version. Libraries once opened stay loaded.
    static std::unique_ptr<FfmpegLibrary> load(const Sonames& sonames);

    // What shared() loads (on any thread, once: a failure is not tried again).
    static std::unique_ptr<FfmpegLibrary> loadDefault() { return load(defaultSonames()); }

#define TAPPINO_FFMPEG_FUNCTION(name) decltype(&::name) name = nullptr
    TAPPINO_FFMPEG_FUNCTION(avutil_version);
    TAPPINO_FFMPEG_FUNCTION(av_log_set_level);
    TAPPINO_FFMPEG_FUNCTION(av_malloc);
    TAPPINO_FFMPEG_FUNCTION(av_free);
    TAPPINO_FFMPEG_FUNCTION(av_freep);
    TAPPINO_FFMPEG_FUNCTION(av_dict_set);
    TAPPINO_FFMPEG_FUNCTION(av_dict_free);
    TAPPINO_FFMPEG_FUNCTION(av_frame_alloc);
    TAPPINO_FFMPEG_FUNCTION(av_frame_free);
    TAPPINO_FFMPEG_FUNCTION(av_frame_unref);
    TAPPINO_FFMPEG_FUNCTION(av_sample_fmt_is_planar);
    TAPPINO_FFMPEG_FUNCTION(av_get_packed_sample_fmt);
    TAPPINO_FFMPEG_FUNCTION(av_rescale_rnd);

    TAPPINO_FFMPEG_FUNCTION(swresample_version);
    TAPPINO_FFMPEG_FUNCTION(swr_alloc_set_opts2);
    TAPPINO_FFMPEG_FUNCTION(swr_init);
    TAPPINO_FFMPEG_FUNCTION(swr_convert);
    TAPPINO_FFMPEG_FUNCTION(swr_free);

    TAPPINO_FFMPEG_FUNCTION(avcodec_version);
    TAPPINO_FFMPEG_FUNCTION(avcodec_find_decoder);
    TAPPINO_FFMPEG_FUNCTION(avcodec_alloc_context3);
    TAPPINO_FFMPEG_FUNCTION(avcodec_parameters_to_context);
    TAPPINO_FFMPEG_FUNCTION(avcodec_open2);
    TAPPINO_FFMPEG_FUNCTION(avcodec_free_context);
    TAPPINO_FFMPEG_FUNCTION(avcodec_send_packet);
    TAPPINO_FFMPEG_FUNCTION(avcodec_receive_frame);
    TAPPINO_FFMPEG_FUNCTION(av_packet_alloc);
    TAPPINO_FFMPEG_FUNCTION(av_packet_free);
    TAPPINO_FFMPEG_FUNCTION(av_packet_unref);

    TAPPINO_FFMPEG_FUNCTION(avformat_version);
    TAPPINO_FFMPEG_FUNCTION(avio_alloc_context);
    TAPPINO_FFMPEG_FUNCTION(avio_context_free);
    TAPPINO_FFMPEG_FUNCTION(avformat_alloc_context);
    TAPPINO_FFMPEG_FUNCTION(avformat_open_input);
    TAPPINO_FFMPEG_FUNCTION(avformat_find_stream_info);
    TAPPINO_FFMPEG_FUNCTION(av_find_best_stream);
    TAPPINO_FFMPEG_FUNCTION(avformat_close_input);
    TAPPINO_FFMPEG_FUNCTION(av_read_frame);
#undef TAPPINO_FFMPEG_FUNCTION
};

}  // namespace tappino
