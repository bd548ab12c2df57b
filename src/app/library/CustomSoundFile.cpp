/*
 * cleanSamples bounds each sample to a finite value in -1...1; writeCustomSoundFile writes a mono
 * 44,100 Hz float CAF through libsndfile into a file made by mkostemp, sets its permissions,
 * flushes and closes it, and only then renames it over path, unlinking the temporary file on any
 * error.
 */
#include "app/library/CustomSoundFile.h"

#include "app/library/DurableFiles.h"
#include "app/library/SndfileLibrary.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <cstdio>

namespace tappino {

// NaN and infinities become 0, 1.5 becomes 1 and -2 becomes -1; values already in range stay as
// they are.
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

bool writeCustomSoundFile(const std::string& path, const std::vector<float>& samples, int* error) {
    auto fail = [&](int err) {
        // An error number of 0 is reported as EIO, so a failure never leaves 0 in error.
        if (error)
            *error = err != 0 ? err : EIO;
        return false;
    };
    if (samples.empty())
        return fail(EINVAL);
    const SndfileLibrary* sf = SndfileLibrary::shared();
    if (sf == nullptr)
        return fail(ELIBACC);
    std::string temp = temporaryPattern(path);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE;
    errno = 0;
    // SF_FALSE leaves the descriptor open on sf_close, so it is still there for fchmod, fsync and
    // close below.
    SNDFILE* file = sf->sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    int err = file ? 0 : (errno != 0 ? errno : EIO);
    if (file) {
        const auto count = static_cast<sf_count_t>(samples.size());
        errno = 0;
        if (sf->sf_writef_float(file, samples.data(), count) != count)
            err = errno != 0 ? errno : EIO;
        errno = 0;
        if (sf->sf_close(file) != 0 && !err)
            err = errno != 0 ? errno : EIO;
    }
    // The library may keep a failed write to itself; the flush then reports it.
    if (!err && ::fchmod(fd, 0644) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    crashPoint("soundFile.written");
    if (!err)
        err = renameDurably(temp, path);
    if (err) {
        ::unlink(temp.c_str());
        return fail(err);
    }
    crashPoint("soundFile.inPlace");
    return true;
}

}  // namespace tappino
