/*
 * Loads the four FFmpeg shared libraries at run time in the order they depend on each other, and
 * fills each function pointer of FfmpegLibrary by looking up the symbol of the member's own name.
 * The set is accepted only when every lookup succeeds and each runtime version matches the headers
 * the program was built against. loadDefault hands the result to LoadedOnFirstUse::shared().
 */
#include "app/library/FfmpegLibrary.h"

#include "app/library/LibrarySymbol.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
}

#include <dlfcn.h>

namespace tappino {

namespace {

// Opens one library; its handle is never closed, since FFmpeg's functions may be referenced from
// objects that outlive any one decoder.
void* openLibrary(const std::string& soname) {
    // RTLD_NOW binds every symbol at load, so a library with an unmet dependency fails here rather
    // than at a later call; RTLD_LOCAL keeps its symbols out of the global scope.
    return ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
}

bool compatible(unsigned runtime, unsigned major, unsigned minor) {
    // Versions are packed as major, minor and micro: 60.3.100 passes for headers of 60.1, while
    // 61.0 or any 59.x does not.
    return AV_VERSION_MAJOR(runtime) == major && AV_VERSION_MINOR(runtime) >= minor;
}

}  // namespace

FfmpegLibrary::Sonames FfmpegLibrary::defaultSonames() {
    // AV_STRINGIFY turns each header's major number into text, so the soname names the same major
    // the version check later demands.
    return {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
            "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};
}

std::unique_ptr<FfmpegLibrary> FfmpegLibrary::load(const Sonames& sonames) {
    void* avutil = openLibrary(sonames.avutil);
    // Each library opens only after the one before it, avutil first since the others depend on it;
    // one failure stops the chain and gives nothing.
    void* swresample = avutil ? openLibrary(sonames.swresample) : nullptr;
    void* avcodec = swresample ? openLibrary(sonames.avcodec) : nullptr;
    void* avformat = avcodec ? openLibrary(sonames.avformat) : nullptr;
    if (!avformat)
        return nullptr;
    auto f = std::make_unique<FfmpegLibrary>();
// The member's name, stringified, is the symbol looked up, and the && chain stops at the first one
// missing.
#define TAPPINO_RESOLVE(library, name) resolveSymbol(library, #name, f->name)
    const bool resolved =
        TAPPINO_RESOLVE(avutil, avutil_version) && TAPPINO_RESOLVE(avutil, av_log_set_level) &&
        TAPPINO_RESOLVE(avutil, av_malloc) && TAPPINO_RESOLVE(avutil, av_free) &&
        TAPPINO_RESOLVE(avutil, av_freep) && TAPPINO_RESOLVE(avutil, av_dict_set) &&
        TAPPINO_RESOLVE(avutil, av_dict_free) && TAPPINO_RESOLVE(avutil, av_frame_alloc) &&
        TAPPINO_RESOLVE(avutil, av_frame_free) && TAPPINO_RESOLVE(avutil, av_frame_unref) &&
        TAPPINO_RESOLVE(avutil, av_sample_fmt_is_planar) &&
        TAPPINO_RESOLVE(avutil, av_get_packed_sample_fmt) && TAPPINO_RESOLVE(avutil, av_rescale_rnd) &&
        TAPPINO_RESOLVE(swresample, swresample_version) && TAPPINO_RESOLVE(swresample, swr_alloc_set_opts2) &&
        TAPPINO_RESOLVE(swresample, swr_init) && TAPPINO_RESOLVE(swresample, swr_convert) &&
        TAPPINO_RESOLVE(swresample, swr_free) && TAPPINO_RESOLVE(avcodec, avcodec_version) &&
        TAPPINO_RESOLVE(avcodec, avcodec_find_decoder) && TAPPINO_RESOLVE(avcodec, avcodec_alloc_context3) &&
        TAPPINO_RESOLVE(avcodec, avcodec_parameters_to_context) && TAPPINO_RESOLVE(avcodec, avcodec_open2) &&
        TAPPINO_RESOLVE(avcodec, avcodec_free_context) && TAPPINO_RESOLVE(avcodec, avcodec_send_packet) &&
        TAPPINO_RESOLVE(avcodec, avcodec_receive_frame) && TAPPINO_RESOLVE(avcodec, av_packet_alloc) &&
        TAPPINO_RESOLVE(avcodec, av_packet_free) && TAPPINO_RESOLVE(avcodec, av_packet_unref) &&
        TAPPINO_RESOLVE(avformat, avformat_version) && TAPPINO_RESOLVE(avformat, avio_alloc_context) &&
        TAPPINO_RESOLVE(avformat, avio_context_free) && TAPPINO_RESOLVE(avformat, avformat_alloc_context) &&
        TAPPINO_RESOLVE(avformat, avformat_open_input) &&
        TAPPINO_RESOLVE(avformat, avformat_find_stream_info) &&
        TAPPINO_RESOLVE(avformat, av_find_best_stream) && TAPPINO_RESOLVE(avformat, avformat_close_input) &&
        TAPPINO_RESOLVE(avformat, av_read_frame);
#undef TAPPINO_RESOLVE
    if (!resolved)
        return nullptr;
    // Checked after resolving, because the version functions are themselves among the resolved
    // pointers.
    if (!compatible(f->avutil_version(), LIBAVUTIL_VERSION_MAJOR, LIBAVUTIL_VERSION_MINOR) ||
        !compatible(f->swresample_version(), LIBSWRESAMPLE_VERSION_MAJOR, LIBSWRESAMPLE_VERSION_MINOR) ||
        !compatible(f->avcodec_version(), LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR) ||
        !compatible(f->avformat_version(), LIBAVFORMAT_VERSION_MAJOR, LIBAVFORMAT_VERSION_MINOR))
        return nullptr;
    // Files come from other people: FFmpeg's messages about them would only fill the user's terminal.
    f->av_log_set_level(AV_LOG_QUIET);
    return f;
}

}  // namespace tappino
