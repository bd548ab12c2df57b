#pragma once

#include <dlfcn.h>

namespace tappino {

// Sets function to a library's symbol of that name, for the libraries loaded only when first needed;
// false when the library lacks it.
template <typename Function>
bool resolveSymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace tappino
