#pragma once

#include <dlfcn.h>

#include <atomic>
#include <optional>

namespace tappino {

// Sets function to a library's symbol of that name, for the libraries loaded only when first needed;
// false when the library lacks it.
template <typename Function>
bool resolveSymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The library a loader hands out: the one it loaded on first use, or the one a test put in its place
// (nullptr standing for a library that is missing).
template <typename Library>
class LibraryOverride {
  public:
    void set(std::optional<const Library*> library) {
        m_library.store(library.value_or(nullptr), std::memory_order_release);
        m_set.store(library.has_value(), std::memory_order_release);
    }
    template <typename Loaded>
    const Library* orElse(Loaded loaded) const {
        if (m_set.load(std::memory_order_acquire))
            return m_library.load(std::memory_order_acquire);
        return loaded();
    }

  private:
    std::atomic<bool> m_set{false};
    std::atomic<const Library*> m_library{nullptr};
};

}  // namespace tappino
