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
    // Native-endian floats, possibly unaligned (see loadSample).
    const void* samples = nullptr;
    std::uint32_t frames = 0;
    std::uint32_t voice = 0;
    float gain = 0.0f;
    float rate = 1.0f;
};

// The eight voices, summed and clamped into the output. Everything but enqueue() runs on the audio
// thread and never blocks, locks, allocates or frees; enqueue() runs on one other thread. Sources are
// 44,100 Hz; the output runs at the device's rate and every voice is resampled to it on the way.
//
// A voice is placed on the output's own frame count, so any stretch of the mix can be rendered at any
// time. An output that pulls block by block uses render(). One that writes ahead of the device keeps
// the unclamped sum of what it has written but the device has not played yet: a new sound starts at a
// frame inside it (startQueued), which adds the change, the new sound and the cut-off one's fade, into
// that sum, so the sounds already playing go on unchanged in the rewritten stretch.
class Mixer {
  public:
    static constexpr std::uint32_t voiceCount = 8;
    static constexpr std::size_t queueCapacity = 256;
    // A sound cut off by a new one on its voice fades out over this long instead of stopping dead.
    static constexpr double stealFadeSeconds = 0.0015;

    // The device's rate. Only while no render() can run (before the output starts pulling samples).
    void setOutputRate(int rate);
    int outputRate() const { return m_outputRate; }
    std::uint32_t stealFadeFrames() const { return m_fadeFrames; }

    // False when the queue is full (the audio thread has stalled); the command is dropped.
    bool enqueue(const MixCommand& command) { return m_queue.push(command); }

    // Block by block: applies queued commands, then writes the next frames output samples.
    void render(float* out, std::size_t frames) noexcept;

    // Applies the queued commands at frame (not before the last committed one). mix holds the unclamped
    // sum of [frame, frame + mixFrames) as written so far; their change to it is added in. False when
    // nothing was queued.
    bool startQueued(std::int64_t frame, float* mix, std::size_t mixFrames) noexcept;
    // Adds the unclamped sum of every voice over [from, from + frames) into mix.
    void mixInto(float* mix, std::int64_t from, std::size_t frames) const noexcept;
    // Clamps a sum into the output's range; a sample out of any range becomes silence.
    static void clampInto(const float* mix, float* out, std::size_t frames) noexcept;
    // The frame after the last one any voice sounds in; the committed frame when none does.
    std::int64_t soundEnd() const noexcept;
    // Nothing before frame will be rendered or started at again: what ended before it is let go.
    void commit(std::int64_t frame) noexcept;
    std::int64_t committedFrame() const { return m_committed; }

    // The sequence number of the last command taken in.
    std::uint64_t consumedSequence() const { return m_consumed.load(std::memory_order_acquire); }

    // Samples retired by commands up to this sequence number are no longer read: a voice that was cut
    // off keeps reading its old samples until its fade has ended before the committed frame.
    std::uint64_t releasedSequence() const { return m_released.load(std::memory_order_acquire); }

    // Voices (playing or fading out) with samples left after the committed frame (for render(), the
    // end of the last block).
    std::uint32_t activeVoices() const { return m_active.load(std::memory_order_relaxed); }

    // Silences every voice and drops queued commands, marking them consumed up to sequence. Only
    // while no render() can run (the device is closed).
    void reset(std::uint64_t sequence);

  private:
    struct Voice {
        const void* samples = nullptr;
        std::uint32_t frames = 0;
        float gain = 0.0f;
        // Source frames per output frame: the playback rate times 44,100 / the output rate.
        double step = 1.0;
        // The output frame that plays source frame 0, and the first one past the last source frame.
        std::int64_t start = 0;
        std::int64_t end = 0;
        // Fades only: where the ramp down starts and the command that cut this sound off.
        std::int64_t cutAt = 0;
        std::uint64_t cutBy = 0;
    };

    void apply(const MixCommand& command, std::int64_t frame, float* mix, std::size_t mixFrames) noexcept;
    // Adds sign times the voice (as a fade when fading) over [from, from + frames) into mix.
    void add(const Voice& voice, bool fading, float sign, float* mix, std::int64_t from,
             std::size_t frames) const noexcept;
    std::int64_t fadeEnd(const Voice& fade) const noexcept;

    CommandRing<MixCommand, queueCapacity> m_queue;
    std::array<Voice, voiceCount> m_voices{};
    std::array<Voice, voiceCount> m_fades{};
    VarispeedInterpolator m_interpolator;
    int m_outputRate = 44100;
    double m_sourceToOutput = 1.0;
    std::uint32_t m_fadeFrames = 66;
    // render()'s next frame, and the frame before which nothing is rendered again.
    std::int64_t m_position = 0;
    std::int64_t m_committed = 0;
    std::atomic<std::uint64_t> m_consumed{0};
    std::atomic<std::uint64_t> m_released{0};
    std::atomic<std::uint32_t> m_active{0};
};

}  // namespace tappino
