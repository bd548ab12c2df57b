#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "app/audio/CommandRing.h"
#include "app/audio/VarispeedInterpolator.h"

namespace tappino {

// One instruction from the main thread to the audio thread: start samples on a voice, cutting off
// whatever that voice still plays. The samples stay owned by the sender until the mixer has moved
// past the command's sequence number and the voice has been given something else.
struct MixCommand {
    std::uint64_t sequence = 0;
    const float* samples = nullptr;
    std::uint32_t frames = 0;
    std::uint32_t voice = 0;
    float gain = 0.0f;
    float rate = 1.0f;
};

// The eight voices, summed and clamped into the output. render() runs on the audio thread and never
// blocks, locks, allocates or frees; enqueue() runs on one other thread.
class Mixer {
  public:
    static constexpr std::uint32_t voiceCount = 8;
    static constexpr std::size_t queueCapacity = 256;

    // False when the queue is full (the audio thread has stalled); the command is dropped.
    bool enqueue(const MixCommand& command) { return m_queue.push(command); }

    // Applies queued commands, then writes frames output samples.
    void render(float* out, std::size_t frames) noexcept;

    // The sequence number of the last command render() has taken in.
    std::uint64_t consumedSequence() const { return m_consumed.load(std::memory_order_acquire); }

    // Voices that had samples left at the end of the last render().
    std::uint32_t activeVoices() const { return m_active.load(std::memory_order_relaxed); }

    // Silences every voice and drops queued commands, marking them consumed up to sequence. Only
    // while no render() can run (the device is closed).
    void reset(std::uint64_t sequence);

  private:
    struct Voice {
        const float* samples = nullptr;
        std::uint32_t frames = 0;
        double position = 0.0;
        float gain = 0.0f;
        float rate = 1.0f;
    };

    void apply(const MixCommand& command) noexcept;
    void mixVoice(Voice& voice, float* out, std::size_t frames) const noexcept;

    CommandRing<MixCommand, queueCapacity> m_queue;
    std::array<Voice, voiceCount> m_voices{};
    VarispeedInterpolator m_interpolator;
    std::atomic<std::uint64_t> m_consumed{0};
    std::atomic<std::uint32_t> m_active{0};
};

}  // namespace tappino
