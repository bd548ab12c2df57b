#pragma once

#include <utility>

namespace tappino {

// A table that lives as long as the process: made on first use and never destroyed. The key thread
// reads the core's tables at every key, and an exit() on the main thread (Qt's, when the X server goes
// away, or a library's) runs static destructors while a key may still be on its way; a table made
// this way is still there for it. Every function-local static of the core that owns memory is one.
template <typename T>
const T& lasting(T value) {
    return *new const T(std::move(value));
}

}  // namespace tappino
