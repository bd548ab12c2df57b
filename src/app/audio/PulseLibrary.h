#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <string>

#include "app/library/LibrarySymbol.h"

namespace tappino {

// The libpulse functions the sound server's output uses, taken from the shared library when that output
// first opens, on the key thread: the program does not link it, so that it and the libraries it brings do
// not load on the way to the tray icon.
struct PulseLibrary : LoadedOnFirstUse<PulseLibrary> {
    // Loads and checks the library. Nothing when it is missing or lacks a function. A library once
    // opened stays loaded.
    static std::unique_ptr<PulseLibrary> load(const std::string& soname);

    // What shared() loads.
    static std::unique_ptr<PulseLibrary> loadDefault() { return load(soname); }

    static constexpr const char* soname = "libpulse.so.0";

#define TAPPINO_PULSE_FUNCTION(name) decltype(&::name) name = nullptr
    TAPPINO_PULSE_FUNCTION(pa_context_connect);
    TAPPINO_PULSE_FUNCTION(pa_context_disconnect);
    TAPPINO_PULSE_FUNCTION(pa_context_errno);
    TAPPINO_PULSE_FUNCTION(pa_context_get_sink_info_by_name);
    TAPPINO_PULSE_FUNCTION(pa_context_get_state);
    TAPPINO_PULSE_FUNCTION(pa_context_new_with_proplist);
    TAPPINO_PULSE_FUNCTION(pa_context_set_state_callback);
    TAPPINO_PULSE_FUNCTION(pa_context_unref);
    TAPPINO_PULSE_FUNCTION(pa_gettimeofday);
    TAPPINO_PULSE_FUNCTION(pa_mainloop_api_once);
    TAPPINO_PULSE_FUNCTION(pa_operation_cancel);
    TAPPINO_PULSE_FUNCTION(pa_operation_unref);
    TAPPINO_PULSE_FUNCTION(pa_proplist_free);
    TAPPINO_PULSE_FUNCTION(pa_proplist_new);
    TAPPINO_PULSE_FUNCTION(pa_proplist_sets);
    TAPPINO_PULSE_FUNCTION(pa_stream_begin_write);
    TAPPINO_PULSE_FUNCTION(pa_stream_connect_playback);
    TAPPINO_PULSE_FUNCTION(pa_stream_cork);
    TAPPINO_PULSE_FUNCTION(pa_stream_disconnect);
    TAPPINO_PULSE_FUNCTION(pa_stream_flush);
    TAPPINO_PULSE_FUNCTION(pa_stream_get_buffer_attr);
    TAPPINO_PULSE_FUNCTION(pa_stream_get_state);
    TAPPINO_PULSE_FUNCTION(pa_stream_get_timing_info);
    TAPPINO_PULSE_FUNCTION(pa_stream_new);
    TAPPINO_PULSE_FUNCTION(pa_stream_set_moved_callback);
    TAPPINO_PULSE_FUNCTION(pa_stream_set_state_callback);
    TAPPINO_PULSE_FUNCTION(pa_stream_set_underflow_callback);
    TAPPINO_PULSE_FUNCTION(pa_stream_set_write_callback);
    TAPPINO_PULSE_FUNCTION(pa_stream_unref);
    TAPPINO_PULSE_FUNCTION(pa_stream_update_timing_info);
    TAPPINO_PULSE_FUNCTION(pa_stream_writable_size);
    TAPPINO_PULSE_FUNCTION(pa_stream_write);
    TAPPINO_PULSE_FUNCTION(pa_strerror);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_free);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_get_api);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_lock);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_new);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_signal);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_start);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_stop);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_unlock);
    TAPPINO_PULSE_FUNCTION(pa_threaded_mainloop_wait);
    TAPPINO_PULSE_FUNCTION(pa_timeval_add);
#undef TAPPINO_PULSE_FUNCTION
};

}  // namespace tappino
