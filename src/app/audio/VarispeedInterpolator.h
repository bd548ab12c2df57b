#pragma once

#include <array>
#include <cstdint>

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

  private:
    float linear(const void* samples, std::uint32_t frames, double position) const noexcept;
    float filtered(const void* samples, std::uint32_t frames, double position, float rate) const noexcept;

    std::array<float, halfWidth * stepsPerUnit + 2> m_table{};
};

}  // namespace tappino
