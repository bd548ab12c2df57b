#include "app/audio/SoundFileReader.h"

#include <sndfile.h>

#include "app/library/CustomSoundFile.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tappino {

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

SndfileHandle openChecked(const std::string& path, SF_INFO& info, bool& formatOk) {
    info = SF_INFO{};
    SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
    formatOk = file && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT &&
               info.samplerate == outputSampleRate && info.channels == 1 && info.frames >= 1;
    return file;
}

// Reads up to limit frames in blocks, so a header that claims more than the file holds costs nothing.
std::vector<float> readFrames(SNDFILE* file, std::int64_t limit, bool& error) {
    constexpr sf_count_t block = 16'384;
    std::vector<float> samples;
    error = false;
    while (static_cast<std::int64_t>(samples.size()) < limit) {
        const sf_count_t want = std::min<sf_count_t>(
            block, static_cast<sf_count_t>(limit) - static_cast<sf_count_t>(samples.size()));
        const std::size_t at = samples.size();
        samples.resize(at + static_cast<std::size_t>(want));
        sf_count_t got = sf_readf_float(file, samples.data() + at, want);
        if (got < 0) {
            error = true;
            got = 0;
        }
        samples.resize(at + static_cast<std::size_t>(got));
        if (got < want)
            break;
    }
    if (sf_error(file) != SF_ERR_NO_ERROR)
        error = true;
    samples.shrink_to_fit();
    return samples;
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
    bool error = false;
    auto samples = readFrames(file.get(), limit, error);
    if (error || samples.empty())
        return {nullptr, Failure::readError};
    return {std::make_shared<const std::vector<float>>(std::move(samples)), std::nullopt};
}

std::optional<SampleBuffer> SoundFileReader::readCustom(const std::string& path) {
    SF_INFO info;
    bool formatOk = false;
    const SndfileHandle file = openChecked(path, info, formatOk);
    if (!file || !formatOk)
        return std::nullopt;
    const std::int64_t frames = std::min<std::int64_t>(info.frames, maxCustomFrames);
    bool error = false;
    auto samples = readFrames(file.get(), frames, error);
    if (error || static_cast<std::int64_t>(samples.size()) != frames)
        return std::nullopt;
    cleanSamples(samples);
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

}  // namespace tappino
