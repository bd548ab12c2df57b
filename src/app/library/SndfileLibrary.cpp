/*
 * Opens libsndfile at run time and fills each of the six function pointers by looking up the
 * symbol named like the member; any missing one gives nothing.
 */
#include "app/library/SndfileLibrary.h"

#include "app/library/LibrarySymbol.h"

#include <dlfcn.h>

namespace tappino {

std::unique_ptr<SndfileLibrary> SndfileLibrary::load(const std::string& name) {
    // Never closed: sample buffers and open files may outlive any one reader.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto f = std::make_unique<SndfileLibrary>();
#define TAPPINO_RESOLVE(name) resolveSymbol(library, #name, f->name)
    // The && chain stops at the first symbol the library lacks.
    const bool resolved = TAPPINO_RESOLVE(sf_open) && TAPPINO_RESOLVE(sf_open_fd) &&
                          TAPPINO_RESOLVE(sf_readf_float) && TAPPINO_RESOLVE(sf_writef_float) &&
                          TAPPINO_RESOLVE(sf_error) && TAPPINO_RESOLVE(sf_close);
#undef TAPPINO_RESOLVE
    if (!resolved)
        return nullptr;
    return f;
}

}  // namespace tappino
