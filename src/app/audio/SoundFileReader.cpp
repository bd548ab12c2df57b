#include "app/audio/SoundFileReader.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/library/CustomSoundFile.h"
#include "app/library/SndfileLibrary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace tappino {

namespace {

struct SndfileCloser {
    const SndfileLibrary* sf = nullptr;
    void operator()(SNDFILE* file) const { sf->sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// Without the library every file is one that cannot be opened.
SndfileHandle openChecked(const std::string& path, SF_INFO& info, bool& formatOk) {
    info = SF_INFO{};
    formatOk = false;
    const SndfileLibrary* sf = SndfileLibrary::shared();
    if (sf == nullptr)
        return SndfileHandle(nullptr, SndfileCloser{});
    SndfileHandle file(sf->sf_open(path.c_str(), SFM_READ, &info), SndfileCloser{sf});
    formatOk = file && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT &&
               info.samplerate == outputSampleRate && info.channels == 1 && info.frames >= 1;
    return file;
}

// Reads up to limit frames in blocks, so a header that claims more than the file holds costs nothing.
std::vector<float> readFrames(const SndfileHandle& file, std::int64_t limit, bool& error) {
    const SndfileLibrary* sf = file.get_deleter().sf;
    constexpr sf_count_t block = 16'384;
    std::vector<float> samples;
    error = false;
    while (static_cast<std::int64_t>(samples.size()) < limit) {
        const sf_count_t want = std::min<sf_count_t>(
            block, static_cast<sf_count_t>(limit) - static_cast<sf_count_t>(samples.size()));
        const std::size_t at = samples.size();
        samples.resize(at + static_cast<std::size_t>(want));
        sf_count_t got = sf->sf_readf_float(file.get(), samples.data() + at, want);
        if (got < 0) {
            error = true;
            got = 0;
        }
        samples.resize(at + static_cast<std::size_t>(got));
        if (got < want)
            break;
    }
    if (sf->sf_error(file.get()) != SF_ERR_NO_ERROR)
        error = true;
    samples.shrink_to_fit();
    return samples;
}

std::uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct Chunk {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Where a WAV file's samples are: its "data" chunk, looked for in the file's first 4 KB.
std::optional<Chunk> wavDataChunk(int fd) {
    std::array<unsigned char, 4096> head{};
    const ssize_t got = pread(fd, head.data(), head.size(), 0);
    if (got < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::uint64_t at = 12;
    while (at + 8 <= static_cast<std::uint64_t>(got)) {
        const std::uint64_t length = littleEndian32(head.data() + at + 4);
        if (std::memcmp(head.data() + at, "data", 4) == 0)
            return Chunk{at + 8, length};
        at += 8 + length + (length & 1);
    }
    return std::nullopt;
}

// The samples of a float WAV file, mapped read-only where they lie; nothing when the file cannot be
// mapped as it is (then it is read instead). frames is what libsndfile found in the same file.
SampleBuffer mapFloatSamples(const std::string& path, std::int64_t frames) {
    if constexpr (std::endian::native != std::endian::little)
        return nullptr;  // WAV floats are little-endian
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const auto chunk = fstat(fd, &info) == 0 ? wavDataChunk(fd) : std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    const auto bytes = static_cast<std::uint64_t>(frames) * sizeof(float);
    void* base = MAP_FAILED;
    if (chunk && chunk->length >= bytes && chunk->offset + bytes <= fileSize)
        base = mmap(nullptr, fileSize, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (base == MAP_FAILED)
        return nullptr;
    // Read ahead into the page cache now, so that a first play does not wait for the disk; the pages
    // become part of this process only once a voice reads them.
    madvise(base, fileSize, MADV_WILLNEED);
    std::shared_ptr<const void> region(base,
                                       [fileSize](const void* p) { munmap(const_cast<void*>(p), fileSize); });
    const void* samples = static_cast<const unsigned char*>(base) + chunk->offset;
    return std::make_shared<const SampleData>(std::move(region), samples, static_cast<std::size_t>(frames));
}

}  // namespace

SoundFileReader::Result SoundFileReader::readWhole(const std::string& path) {
    SF_INFO info;
    bool formatOk = false;
    const SndfileHandle file = openChecked(path, info, formatOk);
    if (!file)
        return {nullptr, Failure::cannotOpen};
    if (!formatOk)
        return {nullptr, Failure::wrongFormat};
    // The mixer addresses a buffer with 32-bit frame counts.
    const std::int64_t limit = std::min<std::int64_t>(info.frames, UINT32_MAX);
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV)
        if (auto mapped = mapFloatSamples(path, limit))
            return {std::move(mapped), std::nullopt};
    bool error = false;
    auto samples = readFrames(file, limit, error);
    if (error || samples.empty())
        return {nullptr, Failure::readError};
    return {makeSampleBuffer(std::move(samples)), std::nullopt};
}

std::optional<SampleBuffer> SoundFileReader::readCustom(const std::string& path) {
    SF_INFO info;
    bool formatOk = false;
    const SndfileHandle file = openChecked(path, info, formatOk);
    if (!file || !formatOk)
        return std::nullopt;
    const std::int64_t frames = std::min<std::int64_t>(info.frames, maxCustomFrames);
    bool error = false;
    auto samples = readFrames(file, frames, error);
    if (error || static_cast<std::int64_t>(samples.size()) != frames)
        return std::nullopt;
    cleanSamples(samples);
    return makeSampleBuffer(std::move(samples));
}

}  // namespace tappino
