/*
 * Finds the built-in sounds: share/tappino/sounds beside the resolved executable when that folder
 * exists, otherwise the build tree's folder.
 */
#include "app/audio/BuiltInSoundsFolder.h"

#include <filesystem>
#include <system_error>

#include "app/BuildConfig.h"

namespace tappino {

std::string builtInSoundsFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // An executable at /usr/bin/tappino gives /usr/share/tappino/sounds.
        const auto installed = executable.parent_path().parent_path() / "share" / "tappino" / "sounds";
        if (std::filesystem::is_directory(installed, error))
            return installed.string();
    }
    return build::buildTreeSoundsDir;
}

}  // namespace tappino
