#pragma once

#include <functional>

namespace tappino {

// A two-way binding of a control to one value: how the control reads what it shows and writes what
// the user chose. Controls read it in refresh() and write it only on a user's edit.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

}  // namespace tappino
