#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "app/audio/CommandRing.h"
#include "app/audio/VarispeedInterpolator.h"

namespace tappino {

// One instruction from the player's thread (the key thread) to the audio thread: start samples on a
// voice, cutting off whatever that voice still plays. The samples stay owned by the sender until the
// mixer has moved past the command's sequence number and the voice has been given something else.
struct MixCommand {
    std::uint64_t sequence = 0;
    // Native-endian floats, possibly unaligned (see loadSample).
    const void* samples = nullptr;
    std::uint32_t frames = 0;
    std::uint32_t voice = 0;
    float gain = 0.0f;
    float rate = 1.0f;
};

// The eight voices, summed and clamped into the output. render() runs on the audio thread and never
// blocks, locks, allocates or frees; enqueue() runs on one other thread (the player's). Sources are
// 44,100 Hz; the output runs at the device's rate and every voice is resampled to it on the way.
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

    // Audio thread: commands are waiting for the next render().
    bool hasQueued() const { return !m_queue.empty(); }

    // Applies queued commands, then writes frames output samples.
    void render(float* out, std::size_t frames) noexcept;

    // render() before its clamp: the plain sum of the voices, which an output that adds a sound to
    // what it has written already keeps.
    void mix(float* out, std::size_t frames) noexcept;

    // What render() makes of a sum: within [-1, 1], a sample that is not a number silent.
    static void clamp(const float* sum, float* out, std::size_t frames) noexcept;

    // Takes the queued commands in as if they had come frames ago: the first frames of each new sound
    // are added into sum (what mix() gave for the stretch that has been written but not yet played),
    // and the next render() goes on from there. A sound one of them cuts off plays on unchanged to the
    // end of sum and fades out after it, so a rewrite of that stretch which reaches the device late
    // loses at most the new sound's first frames, never the cut sound's fade.
    void mixArrivals(float* sum, std::size_t frames) noexcept;

    // The sequence number of the last command render() has taken in.
    std::uint64_t consumedSequence() const { return m_consumed.load(std::memory_order_acquire); }

    // Samples retired by commands up to this sequence number are no longer read: a voice that was cut
    // off keeps reading its old samples until its fade has ended.
    std::uint64_t releasedSequence() const { return m_released.load(std::memory_order_acquire); }

    // Voices (playing or fading out) that had samples left at the end of the last render().
    std::uint32_t activeVoices() const { return m_active.load(std::memory_order_relaxed); }

    // Silences every voice and drops queued commands, marking them consumed up to sequence. Only
    // while no render() can run (the device is closed).
    void reset(std::uint64_t sequence);

  private:
    struct Voice {
        const void* samples = nullptr;
        std::uint32_t frames = 0;
        double position = 0.0;
        float gain = 0.0f;
        // Source frames per output frame: the playback rate times 44,100 / the output rate.
        double step = 1.0;
        // Unpitched at another output rate: read through the bank at index + phase / its denominator,
        // counted exactly (position follows for a fade).
        bool onBank = false;
        std::int64_t index = 0;
        std::uint32_t phase = 0;
        // Fading voices only: frames of fade left and the command that cut this sound off.
        std::uint32_t fadeLeft = 0;
        std::uint64_t cutBy = 0;
    };

    void apply(const MixCommand& command) noexcept;
    void mixVoice(Voice& voice, float* out, std::size_t frames) const noexcept;
    void mixVoiceOnBank(Voice& voice, float* out, std::size_t frames) const noexcept;
    void mixFade(Voice& voice, float* out, std::size_t frames) const noexcept;
    std::uint64_t released(std::uint64_t consumed) const noexcept;
    // Applies what is queued, calling also(voice) after each command; false when nothing was.
    template <typename Also>
    bool takeQueued(Also also) noexcept;
    void countActive() noexcept;

    CommandRing<MixCommand, queueCapacity> m_queue;
    std::array<Voice, voiceCount> m_voices{};
    std::array<Voice, voiceCount> m_fades{};
    VarispeedInterpolator m_interpolator;
    PolyphaseBank m_bank;
    int m_outputRate = 44100;
    double m_sourceToOutput = 1.0;
    std::uint32_t m_fadeFrames = 66;
    std::atomic<std::uint64_t> m_consumed{0};
    std::atomic<std::uint64_t> m_released{0};
    std::atomic<std::uint32_t> m_active{0};
};

}  // namespace tappino
