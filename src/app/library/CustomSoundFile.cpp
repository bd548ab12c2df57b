#include "app/library/CustomSoundFile.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>

namespace tappino {

void cleanSamples(std::vector<float>& samples) {
    for (auto& s : samples) {
        if (!std::isfinite(s)) {
            s = 0.0f;
        } else if (s < -1.0f) {
            s = -1.0f;
        } else if (s > 1.0f) {
            s = 1.0f;
        }
    }
}

bool writeCustomSoundFile(const std::string& path, const std::vector<float>& samples) {
    if (samples.empty())
        return false;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto count = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(file, samples.data(), count) == count;
    const bool closed = sf_close(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace tappino
