/*
 * Opens libpulse at run time and fills a PulseLibrary with pointers to the functions the sound
 * server's output calls, each looked up by its own name. load returns either a table in which
 * every lookup in its list succeeded or nothing, so callers test the result once instead of
 * testing each pointer.
 */
#include "app/audio/PulseLibrary.h"

#include "app/library/LibrarySymbol.h"

#include <dlfcn.h>

namespace tappino {

// RTLD_NOW binds all of the library's symbols at open, so a broken dependency fails here rather
// than at a first call on the mainloop thread; RTLD_LOCAL keeps those symbols out of the global
// namespace.
std::unique_ptr<PulseLibrary> PulseLibrary::load(const std::string& name) {
    // Never closed: the mainloop thread and the server's callbacks run its code while an output lives.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto f = std::make_unique<PulseLibrary>();
// Stringizing gives the exact symbol text and the member of the same name, whose declared type is
// the pointer type for that function.
#define TAPPINO_RESOLVE(name) resolveSymbol(library, #name, f->name)
    // The && chain stops at the first lookup that fails. A function added to the header but left
    // out of this list stays nullptr.
    const bool resolved =
        TAPPINO_RESOLVE(pa_context_connect) && TAPPINO_RESOLVE(pa_context_disconnect) &&
        TAPPINO_RESOLVE(pa_context_errno) && TAPPINO_RESOLVE(pa_context_get_sink_info_by_name) &&
        TAPPINO_RESOLVE(pa_context_get_state) && TAPPINO_RESOLVE(pa_context_new_with_proplist) &&
        TAPPINO_RESOLVE(pa_context_set_state_callback) && TAPPINO_RESOLVE(pa_context_unref) &&
        TAPPINO_RESOLVE(pa_gettimeofday) && TAPPINO_RESOLVE(pa_mainloop_api_once) &&
        TAPPINO_RESOLVE(pa_operation_cancel) && TAPPINO_RESOLVE(pa_operation_unref) &&
        TAPPINO_RESOLVE(pa_proplist_free) && TAPPINO_RESOLVE(pa_proplist_new) &&
        TAPPINO_RESOLVE(pa_proplist_sets) && TAPPINO_RESOLVE(pa_stream_begin_write) &&
        TAPPINO_RESOLVE(pa_stream_connect_playback) && TAPPINO_RESOLVE(pa_stream_cork) &&
        TAPPINO_RESOLVE(pa_stream_disconnect) && TAPPINO_RESOLVE(pa_stream_flush) &&
        TAPPINO_RESOLVE(pa_stream_get_buffer_attr) && TAPPINO_RESOLVE(pa_stream_get_state) &&
        TAPPINO_RESOLVE(pa_stream_get_timing_info) && TAPPINO_RESOLVE(pa_stream_update_timing_info) &&
        TAPPINO_RESOLVE(pa_stream_new) && TAPPINO_RESOLVE(pa_stream_set_moved_callback) &&
        TAPPINO_RESOLVE(pa_stream_set_state_callback) && TAPPINO_RESOLVE(pa_stream_set_underflow_callback) &&
        TAPPINO_RESOLVE(pa_stream_set_write_callback) && TAPPINO_RESOLVE(pa_stream_unref) &&
        TAPPINO_RESOLVE(pa_stream_writable_size) && TAPPINO_RESOLVE(pa_stream_write) &&
        TAPPINO_RESOLVE(pa_strerror) && TAPPINO_RESOLVE(pa_threaded_mainloop_free) &&
        TAPPINO_RESOLVE(pa_threaded_mainloop_get_api) && TAPPINO_RESOLVE(pa_threaded_mainloop_lock) &&
        TAPPINO_RESOLVE(pa_threaded_mainloop_new) && TAPPINO_RESOLVE(pa_threaded_mainloop_signal) &&
        TAPPINO_RESOLVE(pa_threaded_mainloop_start) && TAPPINO_RESOLVE(pa_threaded_mainloop_stop) &&
        TAPPINO_RESOLVE(pa_threaded_mainloop_unlock) && TAPPINO_RESOLVE(pa_threaded_mainloop_wait) &&
        TAPPINO_RESOLVE(pa_timeval_add);
#undef TAPPINO_RESOLVE
    // One missing function discards the whole partly filled table.
    if (!resolved)
        return nullptr;
    return f;
}

}  // namespace tappino
