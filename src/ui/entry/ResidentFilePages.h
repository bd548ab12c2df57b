#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace tappino {

// The pages of program code and font files a window brings into the process: noted before the window
// is made, and handed back once it is gone. They stay in the system's file cache and come back on the
// next touch (a minor fault), so nothing is lost; the resident size just no longer counts them.
//
// Only read-only mappings of shared objects, the program's own file, font files and font caches are
// touched: their content is the file's, a mapping of the kind is never unmapped by another thread
// (nothing here unloads a library, and fonts live on the main thread), and a page of its own in one (a
// copy-on-write page of relocated data) is never handed back. Reads /proc/self/maps, not smaps: noting
// comes just before a window is made, and smaps walks the page tables of every mapping.
// Linux only (/proc/self/maps and /proc/self/pagemap); elsewhere nothing is noted or given back.
class ResidentFilePages {
  public:
    // Which pages of those mappings are resident now (as the file's pages).
    void note();
    // Drops from the process the pages of those mappings that became resident since note() (all of a
    // mapping made since); the bytes handed back.
    std::size_t giveBackSinceNote();

    struct Mapping {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        std::uint64_t inode = 0;
        std::string path;
    };
    // The mappings that qualify, from the text of /proc/<pid>/maps (or smaps), given the path of the
    // program's own file.
    static std::vector<Mapping> eligibleMappings(const std::string& maps, const std::string& executable = {});

  private:
    // Resident pages by mapping (start, end, inode).
    std::map<std::tuple<std::uintptr_t, std::uintptr_t, std::uint64_t>, std::vector<bool>> m_noted;
};

}  // namespace tappino
