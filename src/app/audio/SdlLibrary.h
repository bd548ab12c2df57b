#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "app/library/LibrarySymbol.h"

namespace tappino {

// The SDL2 functions the fallback output uses, taken from the shared library only when that output is
// first made: the program does not link SDL, which only serves where the sound server does not answer.
struct SdlLibrary : LoadedOnFirstUse<SdlLibrary> {
    // Loads and checks the library (SDL 2 from 2.0.4 on, when device removal became an event). Nothing
    // when it is missing, lacks a function or is another version. A library once opened stays loaded.
    // ALSA, which SDL falls back to, is told to keep its errors to itself.
    static std::unique_ptr<SdlLibrary> load(const std::string& soname);

    // What shared() loads.
    static std::unique_ptr<SdlLibrary> loadDefault() { return load(soname); }

    static constexpr const char* soname = "libSDL2-2.0.so.0";

#define TAPPINO_SDL_FUNCTION(name) decltype(&::name) name = nullptr
    TAPPINO_SDL_FUNCTION(SDL_GetVersion);
    TAPPINO_SDL_FUNCTION(SDL_SetHint);
    TAPPINO_SDL_FUNCTION(SDL_InitSubSystem);
    TAPPINO_SDL_FUNCTION(SDL_QuitSubSystem);
    TAPPINO_SDL_FUNCTION(SDL_GetError);
    TAPPINO_SDL_FUNCTION(SDL_OpenAudioDevice);
    TAPPINO_SDL_FUNCTION(SDL_PauseAudioDevice);
    TAPPINO_SDL_FUNCTION(SDL_CloseAudioDevice);
    TAPPINO_SDL_FUNCTION(SDL_GetAudioDeviceStatus);
    TAPPINO_SDL_FUNCTION(SDL_FlushEvents);
    TAPPINO_SDL_FUNCTION(SDL_AddEventWatch);
    TAPPINO_SDL_FUNCTION(SDL_DelEventWatch);
#undef TAPPINO_SDL_FUNCTION
};

}  // namespace tappino
