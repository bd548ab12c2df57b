#pragma once

#include <optional>
#include <string>

namespace tappino {

// Makes the zip file of an export.
class ArchiveWriter {
  public:
    struct Failure {
        // False: the zip tool failed (the caller reports its own error). True: moving the result
        // into place failed with the error number `error`.
        bool fromPlatform = false;
        int error = 0;
    };
    // Packs the folder's contents (at the archive's root) into "out.zip" in the work folder, then
    // puts it at the destination in one atomic step; on failure the destination is unchanged.
    static std::optional<Failure> createZip(const std::string& folderToPack, const std::string& workFolder,
                                            const std::string& destination);
};

}  // namespace tappino
