/*
 * Assembles a complete WAV file in memory as little-endian bytes through three small append
 * helpers, then writes it to disk under a temporary name and renames it into place, so the target
 * path is never left half-written.
 */
#include "WavFile.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "Signal.h"

namespace tappino::soundgen {

namespace {

// Low byte first, as RIFF requires; bits above 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    for (char c : tag)
        out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

std::vector<std::uint8_t> wavBytes(const std::vector<float>& samples) {
    const auto frames = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t dataBytes = frames * 4;
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<std::uint8_t> out;
    // The header is 58 bytes: 12 for RIFF and WAVE, 26 for fmt, 12 for fact, 8 for the data
    // header.
    out.reserve(58 + dataBytes);
    putTag(out, "RIFF");
    // Counts everything after this field; 100 samples give 4 + 26 + 12 + 408 = 450.
    put32(out, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 18);
    put16(out, 3);         // IEEE float
    put16(out, 1);         // channels
    put32(out, rate);      // frames per second
    put32(out, rate * 4);  // bytes per second
    put16(out, 4);         // block align
    put16(out, 32);        // bits per sample
    put16(out, 0);         // no extension
    putTag(out, "fact");
    put32(out, 4);
    put32(out, frames);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : samples)
        put32(out, std::bit_cast<std::uint32_t>(s));
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush())
            return false;
    }
    std::error_code error;
    // The rename happens only after a full flush; on failure the .part file stays behind, and main
    // deletes it as a stray.
    std::filesystem::rename(temp, path, error);
    return !error;
}

}  // namespace tappino::soundgen
