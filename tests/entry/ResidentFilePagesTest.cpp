/*
 * Tests ResidentFilePages in two halves. eligibleMappings reads text in the /proc maps or smaps
 * format and picks read-only mappings of libraries, fonts, font caches and the program's own file.
 * note() followed by giveBackSinceNote() drops the file pages that were touched between the two
 * calls. The tests map temporary files through MappedFile, bring pages in by reading them, and
 * check which pages are present through /proc/self/pagemap. Byte checks then show that a dropped
 * page reads the file's content again, while a page the process wrote keeps its own copy.
 */
#include "library/LibraryTestSupport.h"
#include "ui/entry/ResidentFilePages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tappino {
namespace {

namespace fs = std::filesystem;

// Builds one maps line with a fixed range of 0x4000 bytes. An inode of 0 with an empty path has
// the shape of an anonymous mapping.
std::string header(const std::string& perms, const std::string& path, int inode = 42) {
    return "7f0000000000-7f0000004000 " + perms + " 00000000 08:01 " + std::to_string(inode) + "    " + path +
           "\n";
}

TEST(ResidentFilePagesTest, TakesOnlyReadOnlyMappingsOfCodeFontsAndTheProgramItself) {
    struct Case {
        const char* what;
        std::string maps;
        bool eligible;
    };
    // Each case is one line. Any write bit rules a mapping out. A path counts only as a .so name
    // (with or without a version suffix), a font file or font cache, or exactly the program path
    // passed in, so a longer name that starts with it does not count.
    const std::vector<Case> cases{
        {"library code", header("r-xp", "/usr/lib/libQt6Gui.so.6.4.2"), true},
        {"plain .so name", header("r--p", "/usr/lib/qt6/plugins/libqsvg.so"), true},
        {"the program's code", header("r-xp", "/opt/tappino/bin/tappino"), true},
        {"font file", header("r--s", "/usr/share/fonts/ipag.TTF"), true},
        {"font cache", header("r--p", "/var/cache/fontconfig/9b89-le64.cache-8"), true},
        {"writable data", header("rw-p", "/usr/lib/libQt6Gui.so.6.4.2"), false},
        {"the program's data", header("rw-p", "/opt/tappino/bin/tappino"), false},
        {"another program", header("r-xp", "/opt/tappino/bin/tappino-helper"), false},
        {"shared memory", header("r--s", "/dev/shm/pulse-shm-1"), false},
        {"memfd", header("r--s", "/memfd:pulseaudio (deleted)"), false},
        {"other file", header("r--p", "/usr/lib/locale/C.utf8/LC_CTYPE"), false},
        {"no file", header("r--p", "", 0), false},
        {"heap", header("rw-p", "[heap]", 0), false},
    };
    for (const Case& c : cases) {
        const auto found = ResidentFilePages::eligibleMappings(c.maps, "/opt/tappino/bin/tappino");
        EXPECT_EQ(found.size(), c.eligible ? 1U : 0U) << c.what;
    }
    // Several mappings in a row, also in smaps' form, whose field lines are no mappings.
    const auto found = ResidentFilePages::eligibleMappings(
        header("rw-p", "/a/libx.so.1") + "Anonymous:             8 kB\n" +
        header("r-xp", "/a/libx.so.1", 43) + "Anonymous: 0 kB\nVmFlags: rd ex mr mw me\n");
    // The first mapping is writable, so only the second qualifies. The Anonymous: and VmFlags:
    // lines must not be read as headers, and the result must carry the second header's inode and
    // its hex range.
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].inode, 43U);
    EXPECT_EQ(found[0].path, "/a/libx.so.1");
    EXPECT_EQ(found[0].start, 0x7f0000000000U);
    EXPECT_EQ(found[0].end, 0x7f0000004000U);
}

// Whether each page of [address, address + pages) is resident in this process.
std::vector<bool> resident(const char* address, std::size_t pages) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<std::uint64_t> entries(pages);
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    // Pagemap holds one 8-byte entry per virtual page, so the first entry sits at (address / page)
    // * 8. Reading pages * 8 bytes covers the whole range.
    EXPECT_EQ(::pread(pagemap, entries.data(), pages * 8, static_cast<off_t>(at / page * 8)),
              static_cast<ssize_t>(pages * 8));
    ::close(pagemap);
    std::vector<bool> flags;
    // Bit 63 of an entry is set when the page is present in memory.
    for (const std::uint64_t entry : entries)
        flags.push_back((entry >> 63) & 1U);
    return flags;
}

// Writes a file of exactly pages pages filled with the byte pattern i * 7 % 251, then maps all of
// it. The descriptor is closed right after mmap because the mapping holds on to the file. A failed
// mmap leaves MAP_FAILED in m_data, which each test checks before use.
class MappedFile {
  public:
    MappedFile(const fs::path& path, std::size_t pages, int protection, int flags)
        : m_size(pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
        {
            std::ofstream out(path, std::ios::binary);
            for (std::size_t i = 0; i < m_size; ++i)
                out.put(static_cast<char>(i * 7 % 251));
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        m_data = static_cast<char*>(::mmap(nullptr, m_size, protection, flags, fd, 0));
        ::close(fd);
    }
    ~MappedFile() { ::munmap(m_data, m_size); }
    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Reads one byte of each page in [first, last).
    int touch(std::size_t first, std::size_t last) const {
        int sum = 0;
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        for (std::size_t p = first; p < last; ++p)
            sum += static_cast<volatile char*>(m_data)[p * page];
        return sum;
    }
    bool unchanged() const {
        for (std::size_t i = 0; i < m_size; ++i) {
            if (m_data[i] != static_cast<char>(i * 7 % 251))
                return false;
        }
        return true;
    }

  private:
    std::size_t m_size;
    char* m_data = nullptr;
};

TEST(ResidentFilePagesTest, GivesBackThePagesTouchedSinceTheNoteAndKeepsTheContent) {
    testing::TempDir dir;
    // Far apart: a fault maps the pages around it too (up to 16).
    MappedFile font(dir / "face.ttf", 256, PROT_READ, MAP_PRIVATE);
    ASSERT_NE(font.data(), MAP_FAILED);
    // Page 0 is brought in before the note, so it, along with any neighbours faulted in with it,
    // must stay.
    font.touch(0, 1);
    const std::vector<bool> noted = resident(font.data(), 256);
    ResidentFilePages pages;
    pages.note();
    font.touch(128, 192);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // At least the 64 pages from 128 to 191 were faulted after the note, so at least that many
    // bytes come back.
    EXPECT_GE(pages.giveBackSinceNote(), 64 * page);

    const std::vector<bool> now = resident(font.data(), 256);
    EXPECT_TRUE(now[0]);
    for (std::size_t p = 0; p < 256; ++p) {
        if (noted[p]) {
            EXPECT_TRUE(now[p]) << "page " << p << " was there before the note";
        } else if (p >= 128 && p < 192) {
            EXPECT_FALSE(now[p]) << "page " << p;
        }
    }
    EXPECT_TRUE(font.unchanged()) << "a page handed back reads the file again";
}

TEST(ResidentFilePagesTest, KeepsThePagesOfItsOwnInAMappingAndGivesBackTheFilesPages) {
    testing::TempDir dir;
    // A library's relocated data: private, written, then read-only.
    MappedFile data(dir / "libdata.so.1", 64, PROT_READ | PROT_WRITE, MAP_PRIVATE);
    ASSERT_NE(data.data(), MAP_FAILED);
    ResidentFilePages pages;
    pages.note();
    // Writing gives page 0 a private copy that no longer matches the file. That page must be kept,
    // or the 'X' would be lost.
    data.data()[0] = 'X';
    ::mprotect(data.data(), data.size(), PROT_READ);
    // After mprotect the mapping is read-only, which makes it eligible, and pages 32 to 63 are
    // file pages read after the note.
    data.touch(32, 64);
    pages.giveBackSinceNote();
    EXPECT_EQ(data.data()[0], 'X') << "the page written here is kept";
    const std::vector<bool> now = resident(data.data(), 64);
    EXPECT_TRUE(now[0]);
    for (std::size_t p = 32; p < 64; ++p)
        EXPECT_FALSE(now[p]) << "page " << p;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Starts at byte page to skip the written page 0. Every later byte must still match the file
    // after being read again.
    for (std::size_t i = page; i < data.size(); ++i)
        ASSERT_EQ(data.data()[i], static_cast<char>(i * 7 % 251)) << "byte " << i;
}

TEST(ResidentFilePagesTest, AMappingMadeSinceTheNoteGoesBackWhole) {
    testing::TempDir dir;
    ResidentFilePages pages;
    pages.note();
    // The mapping did not exist at note time, so every page of it counts as new and all 8 must be
    // dropped.
    MappedFile plugin(dir / "libplugin.so", 8, PROT_READ, MAP_PRIVATE);
    ASSERT_NE(plugin.data(), MAP_FAILED);
    plugin.touch(0, 8);
    pages.giveBackSinceNote();
    for (const bool flag : resident(plugin.data(), 8))
        EXPECT_FALSE(flag);
    EXPECT_TRUE(plugin.unchanged());
}

}  // namespace
}  // namespace tappino
