#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tappino {

// Reads a buffer at a fractional position for playback at a given rate (source frames per output
// frame). Rate 1 reads samples as they are. Every other rate reads through a windowed-sinc low-pass:
// below 1 it removes the images that plain interpolation leaves above the source's band, above 1 it is
// scaled to the rate, so content above the output's Nyquist frequency is filtered out instead of
// folding back as audible aliasing.
class VarispeedInterpolator {
  public:
    // Half the kernel length, in output samples; at rate r the kernel covers 2 * halfWidth * r source frames.
    static constexpr int halfWidth = 8;
    static constexpr int stepsPerUnit = 128;

    VarispeedInterpolator();

    // Samples outside 0..frames-1 count as silence.
    float sample(const void* samples, std::uint32_t frames, double position, float rate) const noexcept;

    // The weight filtered reading at rate gives a source frame offset source frames from the position.
    float weight(double offset, float rate) const noexcept;

  private:
    float linear(const void* samples, std::uint32_t frames, double position) const noexcept;
    float filtered(const void* samples, std::uint32_t frames, double position, float rate) const noexcept;

    std::array<float, halfWidth * stepsPerUnit + 2> m_table{};
};

// The interpolator's filter worked out in advance for one step numerator / denominator source frames
// per output frame, as denominator phases of taps. A voice that moves by exactly that step, as every
// unpitched sound does on a device at another rate than the source's, then reads a sample with one run
// of multiply-adds instead of looking every tap up in the filter's table. Built off the audio thread.
class PolyphaseBank {
  public:
    // Phases beyond this would cost more memory than they save (a device at an odd rate).
    static constexpr std::size_t maxWeights = 16384;

    // Sets the bank up for a step of sourceRate / outputRate; empty when that step is 1 or needs too
    // many phases.
    void build(int sourceRate, int outputRate, const VarispeedInterpolator& filter);
    bool empty() const { return m_weights.empty(); }
    std::uint32_t numerator() const { return m_numerator; }
    std::uint32_t denominator() const { return m_denominator; }

    // The sample at source frame index + phase / denominator; frames outside 0..frames-1 are silence.
    float sample(const void* samples, std::uint32_t frames, std::int64_t index,
                 std::uint32_t phase) const noexcept;

  private:
    std::vector<float> m_weights;
    std::uint32_t m_numerator = 1;
    std::uint32_t m_denominator = 1;
    // Taps per phase, and the offset of the first from the read position's whole frame.
    int m_taps = 0;
    int m_first = 0;
};

}  // namespace tappino
