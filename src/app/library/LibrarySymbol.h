#pragma once

#include <dlfcn.h>

#include <atomic>
#include <memory>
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

// What a library loaded on first use offers its callers: Derived::loadDefault() once, on the first
// shared(), and a stand-in for tests. The loaded table is never freed: an exit() from under the event
// loop waits for file work that may still call through it, after static objects made later than that
// exit's handler are already gone.
template <typename Derived>
struct LoadedOnFirstUse {
    // The process's library; nothing when it cannot be loaded.
    static const Derived* shared() {
        return standIn().orElse([] {
            static const Derived* const library = Derived::loadDefault().release();
            return library;
        });
    }

    // For tests: shared() gives library instead (nullptr: as if it were missing) until called again
    // with std::nullopt.
    static void overrideForTesting(std::optional<const Derived*> library) { standIn().set(library); }

  private:
    static LibraryOverride<Derived>& standIn() {
        static LibraryOverride<Derived> override;
        return override;
    }
};

}  // namespace tappino
