#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tappino {

// How a list of records changed, told so that an item model can pass it on without a reset where it
// can (a reset loses the views' current row, selection and scroll position): an import appends a run,
// a delete removes one; anything else is a reset.
//   const ListChange change = ListChange::between(before, after, sameRecord);
struct ListChange {
    enum class Kind { none, inPlace, inserted, removed, reset };
    Kind kind = Kind::none;
    // The run added or removed, in positions of the longer list.
    std::size_t first = 0;
    std::size_t count = 0;

    // `same` tells whether two records are the same one (their ids); `equal` whether they also look
    // the same.
    template <typename T, typename Same>
    static ListChange between(const std::vector<T>& before, const std::vector<T>& after, Same same) {
        if (before == after)
            return {};
        if (before.size() == after.size() && std::equal(before.begin(), before.end(), after.begin(), same))
            return {Kind::inPlace, 0, after.size()};
        const bool grew = after.size() > before.size();
        const std::vector<T>& longer = grew ? after : before;
        const std::vector<T>& shorter = grew ? before : after;
        const auto head = std::mismatch(shorter.begin(), shorter.end(), longer.begin(), same);
        const auto at = static_cast<std::size_t>(head.first - shorter.begin());
        const std::size_t run = longer.size() - shorter.size();
        if (!std::equal(head.first, shorter.end(), longer.begin() + static_cast<std::ptrdiff_t>(at + run),
                        same))
            return {Kind::reset, 0, 0};
        return {grew ? Kind::inserted : Kind::removed, at, run};
    }
};

}  // namespace tappino
