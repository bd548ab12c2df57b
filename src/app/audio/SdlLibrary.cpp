#include "app/audio/SdlLibrary.h"

#include "app/library/LibrarySymbol.h"

#include <dlfcn.h>

namespace tappino {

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
    return f;
}

}  // namespace tappino
