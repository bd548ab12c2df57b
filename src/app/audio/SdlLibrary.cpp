#include "app/audio/SdlLibrary.h"

#include "app/library/LibrarySymbol.h"

#include <dlfcn.h>

namespace tappino {

namespace {

// ALSA's error handler, as its header declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Where no sound server answers, SDL falls back to ALSA, which writes every device it fails to open
// to stderr: a page of lines at each attempt to get the sound back, and more from SDL's hot-plug
// thread. The player logs an outage once itself, so ALSA's own report is silenced. The program plays
// through ALSA only by way of SDL. The library stays loaded, so SDL's later loads find the handler.
void silenceAlsaErrors() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    int (*setHandler)(AlsaErrorHandler) = nullptr;
    if (resolveSymbol(alsa, "snd_lib_error_set_handler", setHandler))
        setHandler(&ignoreAlsaError);
}

}  // namespace

std::unique_ptr<SdlLibrary> SdlLibrary::load(const std::string& name) {
    // Never closed: SDL's audio thread and its event watches refer to its code until the program ends.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto f = std::make_unique<SdlLibrary>();
#define TAPPINO_RESOLVE(name) resolveSymbol(library, #name, f->name)
    const bool resolved = TAPPINO_RESOLVE(SDL_GetVersion) && TAPPINO_RESOLVE(SDL_SetHint) &&
                          TAPPINO_RESOLVE(SDL_InitSubSystem) && TAPPINO_RESOLVE(SDL_QuitSubSystem) &&
                          TAPPINO_RESOLVE(SDL_GetError) && TAPPINO_RESOLVE(SDL_OpenAudioDevice) &&
                          TAPPINO_RESOLVE(SDL_PauseAudioDevice) && TAPPINO_RESOLVE(SDL_CloseAudioDevice) &&
                          TAPPINO_RESOLVE(SDL_GetAudioDeviceStatus) && TAPPINO_RESOLVE(SDL_FlushEvents) &&
                          TAPPINO_RESOLVE(SDL_AddEventWatch) && TAPPINO_RESOLVE(SDL_DelEventWatch);
#undef TAPPINO_RESOLVE
    if (!resolved)
        return nullptr;
    SDL_version version{};
    f->SDL_GetVersion(&version);
    if (version.major != 2 ||
        SDL_VERSIONNUM(version.major, version.minor, version.patch) < SDL_VERSIONNUM(2, 0, 4))
        return nullptr;
    silenceAlsaErrors();
    return f;
}

}  // namespace tappino
