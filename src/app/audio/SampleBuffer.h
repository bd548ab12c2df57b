#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace tappino {

inline constexpr int outputSampleRate = 44100;

// Reads sample i of native-endian float samples that need not be aligned (a WAV file's data chunk,
// mapped as it is, can start at any even offset).
inline float loadSample(const void* samples, std::size_t i) {
    float value;
    std::memcpy(&value, static_cast<const unsigned char*>(samples) + i * sizeof(float), sizeof value);
    return value;
}

// Mono float samples at 44,100 Hz: decoded into memory, or a built-in take's file mapped read-only so
// that only the pages actually played become resident. Never written once made.
class SampleData {
  public:
    explicit SampleData(std::vector<float> samples)
        : m_owned(std::move(samples)), m_samples(m_owned.data()), m_frames(m_owned.size()) {}
    // frames samples at `samples`, inside a mapping that `region` keeps alive.
    SampleData(std::shared_ptr<const void> region, const void* samples, std::size_t frames)
        : m_region(std::move(region)), m_samples(samples), m_frames(frames) {}

    std::size_t size() const { return m_frames; }
    // Possibly unaligned: read through loadSample().
    const void* samples() const { return m_samples; }
    float operator[](std::size_t i) const { return loadSample(m_samples, i); }
    // A copy, for code that compares or scans the samples as a whole.
    operator std::vector<float>() const { return toVector(); }  // NOLINT(google-explicit-constructor)
    std::vector<float> toVector() const {
        std::vector<float> out(m_frames);
        if (m_frames > 0)
            std::memcpy(out.data(), m_samples, m_frames * sizeof(float));
        return out;
    }

  private:
    std::vector<float> m_owned;
    std::shared_ptr<const void> m_region;
    const void* m_samples;
    std::size_t m_frames;
};

// Shared and never written once it has been handed to the mixer: a gain change makes a new buffer.
using SampleBuffer = std::shared_ptr<const SampleData>;

inline SampleBuffer makeSampleBuffer(std::vector<float> samples) {
    return std::make_shared<const SampleData>(std::move(samples));
}

}  // namespace tappino
