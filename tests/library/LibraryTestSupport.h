/*
 * Shared helpers for the library tests. TempDir is a private folder deleted with its contents, and
 * PrivateTempFolderTest points TMPDIR at one so that work folders left behind can be found. The
 * other helpers are thin file, shell and libsndfile wrappers for writing fixtures and reading
 * results back. writeWav and readSound deal in interleaved float samples, and sine builds a mono
 * tone to feed them.
 */
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace tappino::testing {

// A private temporary folder removed with its contents at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tappino-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so tmpl has to be a writable buffer; the returned
        // path is copied into m_path.
        m_path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Owner permissions are restored first so that a folder a test made read-only can still be
        // removed; errors go to ec and are ignored.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder again when it is destroyed, so copying is disabled.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

// Gives each test its own temporary folder (TMPDIR), so work folders left behind are visible.
class PrivateTempFolderTest : public ::testing::Test {
  protected:
    TempDir tmp;
    std::string savedTmp;

    void SetUp() override {
        // savedTmp stays empty when TMPDIR was unset, and TearDown then unsets it; a TMPDIR that
        // was set but empty is also unset rather than restored.
        if (const char* t = std::getenv("TMPDIR"))
            savedTmp = t;
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
    }
    void TearDown() override {
        if (savedTmp.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", savedTmp.c_str(), 1);
        }
    }
    // True when the private TMPDIR folder holds nothing, that is, when no work folder was left
    // behind.
    bool noWorkFolderLeft() const { return std::filesystem::is_empty(tmp.path()); }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Writes a WAV through libsndfile with the given format (e.g. SF_FORMAT_PCM_16 or SF_FORMAT_FLOAT).
inline void writeWav(const std::string& path, const std::vector<float>& interleaved, int rate, int channels,
                     int subformat = SF_FORMAT_FLOAT) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subformat;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return;
    // Clipping is kept off, so out-of-range values such as 1.5 reach the file as written, which
    // the cleaning test relies on.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_FALSE);
    // The frame count is the sample count divided by channels; for example, 96000 interleaved
    // stereo samples make 48000 frames.
    sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels);
    sf_close(f);
}

struct ReadBack {
    SF_INFO info{};
    std::vector<float> samples;
    bool ok = false;
};

inline ReadBack readSound(const std::string& path) {
    ReadBack r;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &r.info);
    if (!f)
        return r;
    // Room for every frame of every channel, interleaved, as read by sf_readf_float.
    r.samples.resize(static_cast<std::size_t>(r.info.frames * r.info.channels));
    sf_readf_float(f, r.samples.data(), r.info.frames);
    sf_close(f);
    // ok is set only after a successful open; on failure samples stays empty and info is whatever
    // sf_open left.
    r.ok = true;
    return r;
}

// Runs a shell command quietly (test fixtures made with sox or ffmpeg); true on exit status 0.
inline bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::vector<float> sine(int frames, int rate, double hz, double amplitude = 0.5) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Sample i is amplitude·sin(2π·hz·i/rate); for example, 440 Hz at 48000 Hz repeats about
        // every 109 frames.
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
    }
    return out;
}

}  // namespace tappino::testing
