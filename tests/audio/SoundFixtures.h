#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

namespace tappino {

// Writes a small sound file for a test: float WAV by default, any libsndfile format on request.
inline void writeSoundFile(const std::string& path, const std::vector<float>& samples, int rate = 44100,
                           int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT, int channels = 1) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return;
    // Out-of-range float samples are written as they are, so damaged files can be made on purpose.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(file);
}

inline constexpr int customFormat = SF_FORMAT_CAF | SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE;

}  // namespace tappino
