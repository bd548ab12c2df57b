#pragma once

#include <string>

namespace tappino {

// Why a folder could not take a write, as the user is told it.
struct FolderProblem {
    enum class Cause { full, notWritable };
    Cause cause = Cause::notWritable;
    std::string folder;
    friend bool operator==(const FolderProblem&, const FolderProblem&) = default;
};

}  // namespace tappino
