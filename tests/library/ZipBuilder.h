/*
 * Builds zip files in memory from a list of members and writes them to disk in one call to write.
 * Each call to file, folder, symlink or member appends a member. write lays out each member's
 * local header and data in order, collects a central directory record for each, then appends the
 * directory and the end record. Members are stored uncompressed, so each holds its bytes as given,
 * and localName lets the listing and the data disagree.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tappino::testing {

// Writes zip files byte by byte (stored members), for archives the zip tool refuses to make:
// links, odd modes, names and sizes that disagree between the listing and the data.
class ZipBuilder {
  public:
    struct Member {
        std::string name;
        std::string data;
        std::uint32_t mode = 0100644;  // file type and permission bits, as a Unix host stores them
        std::string localName;         // empty: the same as name
    };

    ZipBuilder& file(std::string name, std::string data) {
        m_members.push_back({std::move(name), std::move(data), 0100644, {}});
        return *this;
    }
    ZipBuilder& folder(std::string name) {
        // A folder has no data and a directory mode, which write also marks with the directory
        // attribute bit.
        m_members.push_back({std::move(name), {}, 040755, {}});
        return *this;
    }
    ZipBuilder& symlink(std::string name, std::string target) {
        // A link stores its target as the member's data, with the link file type in its mode.
        m_members.push_back({std::move(name), std::move(target), 0120777, {}});
        return *this;
    }
    ZipBuilder& member(Member m) {
        m_members.push_back(std::move(m));
        return *this;
    }

    void write(const std::string& path) const {
        std::string out;
        std::string central;
        for (const auto& m : m_members) {
            // The local header uses localName when it is set, while the central record always uses
            // name.
            const std::string& local = m.localName.empty() ? m.name : m.localName;
            // Each local header's offset is kept for its central record.
            const auto offset = static_cast<std::uint32_t>(out.size());
            const std::uint32_t crc = crc32(m.data);
            const auto size = static_cast<std::uint32_t>(m.data.size());
            // Local header: signature, version needed, flags, method 0 (stored), time, date, CRC,
            // then compressed and uncompressed sizes, which are equal since nothing is compressed.
            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, 0x0800);
            put16(out, 0);
            put16(out, 0);
            put16(out, 0x21);
            put32(out, crc);
            put32(out, size);
            put32(out, size);
            put16(out, static_cast<std::uint16_t>(local.size()));
            put16(out, 0);
            out += local;
            out += m.data;

            put32(central, 0x02014b50);
            // The high byte of version made by is host 3, Unix, so readers take the file type and
            // permissions from the external attributes.
            put16(central, (3 << 8) | 20);
            put16(central, 20);
            put16(central, 0x0800);
            put16(central, 0);
            put16(central, 0);
            put16(central, 0x21);
            put32(central, crc);
            put32(central, size);
            put32(central, size);
            put16(central, static_cast<std::uint16_t>(m.name.size()));
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            // The Unix mode goes in the high 16 bits, and the low bits get the directory attribute
            // 0x10 when the mode has the directory bit.
            put32(central, (m.mode << 16) | ((m.mode & 040000) ? 0x10u : 0u));
            put32(central, offset);
            central += m.name;
        }
        // The central directory follows the last member's data; the end record gives its entry
        // count, size and offset.
        const auto cdOffset = static_cast<std::uint32_t>(out.size());
        out += central;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        put16(out, static_cast<std::uint16_t>(m_members.size()));
        put16(out, static_cast<std::uint16_t>(m_members.size()));
        put32(out, static_cast<std::uint32_t>(central.size()));
        put32(out, cdOffset);
        put16(out, 0);
        std::ofstream(path, std::ios::binary) << out;
    }

  private:
    // Values are written little endian, low byte first.
    static void put16(std::string& s, std::uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    }
    static void put32(std::string& s, std::uint32_t v) {
        put16(s, v & 0xFFFF);
        put16(s, v >> 16);
    }
    // The standard reflected CRC-32, computed bit by bit: it starts from all ones and is inverted
    // at the end.
    static std::uint32_t crc32(const std::string& data) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (char ch : data) {
            crc ^= static_cast<unsigned char>(ch);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }
    std::vector<Member> m_members;
};

}  // namespace tappino::testing
