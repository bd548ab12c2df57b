#pragma once

#include "LibraryTestSupport.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tappino::testing {

// A fresh tmpfs of the given size, unmounted at the end. Mounting needs root (or a user namespace);
// where it cannot be made, `mounted()` is false and the test skips.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(std::size_t kibibytes) {
        const std::string options = "size=" + std::to_string(kibibytes) + "k,mode=0755";
        m_mounted = ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (m_mounted) {
            std::error_code ec;
            std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_all, ec);
            ::umount2(m_dir.path().c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& path() const { return m_dir.path(); }
    std::string operator/(const std::string& name) const { return m_dir / name; }

    // Fills the file system up to the last few blocks with a file named "filler".
    void fill() const {
        std::ofstream out(m_dir / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())))
            out.flush();
    }
    // Makes the whole file system read-only (the mount is kept).
    bool remountReadOnly() const {
        return ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    TempDir m_dir;
    bool m_mounted = false;
};

}  // namespace tappino::testing
