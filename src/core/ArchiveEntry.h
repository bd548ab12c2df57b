#pragma once

#include <cstdint>
#include <string>

namespace tappino {

// One member of a sound-set archive, as the zip listing or the walk of the extracted tree reports it.
struct ArchiveEntry {
    // Relative to the archive root, "/" between names; a folder's path may end with "/".
    std::string path;
    // Uncompressed size in bytes as reported; a folder must report 0.
    std::int64_t size = 0;
    bool isDirectory = false;
    bool isSymlink = false;

    friend bool operator==(const ArchiveEntry&, const ArchiveEntry&) = default;
};

}  // namespace tappino
