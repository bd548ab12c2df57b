#pragma once

#include <sndfile.h>

#include <memory>
#include <string>

#include "app/library/LibrarySymbol.h"

namespace tappino {

// The libsndfile functions that read the built-in and own sounds and write own sounds, taken from the
// shared library when a sound file is first opened: the program does not link it, so that it and its
// codecs do not load before the tray icon shows.
struct SndfileLibrary : LoadedOnFirstUse<SndfileLibrary> {
    // Loads and checks the library. Nothing when it is missing or lacks a function. A library once
    // opened stays loaded.
    static std::unique_ptr<SndfileLibrary> load(const std::string& soname);

    // What shared() loads.
    static std::unique_ptr<SndfileLibrary> loadDefault() { return load(soname); }

    static constexpr const char* soname = "libsndfile.so.1";

#define TAPPINO_SNDFILE_FUNCTION(name) decltype(&::name) name = nullptr
    TAPPINO_SNDFILE_FUNCTION(sf_open);
    TAPPINO_SNDFILE_FUNCTION(sf_open_fd);
    TAPPINO_SNDFILE_FUNCTION(sf_readf_float);
    TAPPINO_SNDFILE_FUNCTION(sf_writef_float);
    TAPPINO_SNDFILE_FUNCTION(sf_error);
    TAPPINO_SNDFILE_FUNCTION(sf_close);
#undef TAPPINO_SNDFILE_FUNCTION
};

}  // namespace tappino
