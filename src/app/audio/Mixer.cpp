#include "app/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tappino {

void Mixer::render(float* out, std::size_t frames) noexcept {
    MixCommand command;
    std::uint64_t last = m_consumed.load(std::memory_order_relaxed);
    bool took = false;
    while (m_queue.pop(command)) {
        apply(command);
        last = command.sequence;
        took = true;
    }
    if (took)
        m_consumed.store(last, std::memory_order_release);

    std::fill(out, out + frames, 0.0f);
    std::uint32_t active = 0;
    for (Voice& voice : m_voices) {
        if (voice.samples == nullptr)
            continue;
        mixVoice(voice, out, frames);
        if (voice.samples != nullptr)
            ++active;
    }
    // A NaN from any source would poison the whole block downstream: it becomes silence.
    for (std::size_t i = 0; i < frames; ++i) {
        const float x = out[i];
        if (!(std::fabs(x) <= 1.0f))
            out[i] = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : 0.0f);
    }
    m_active.store(active, std::memory_order_relaxed);
}

void Mixer::apply(const MixCommand& command) noexcept {
    if (command.voice >= voiceCount)
        return;
    Voice& voice = m_voices[command.voice];
    voice.samples = command.frames > 0 ? command.samples : nullptr;
    voice.frames = command.frames;
    voice.position = 0.0;
    // A rate that could stall or run backwards, or a gain that is not a number, must not reach the mix.
    voice.gain = std::isfinite(command.gain) ? command.gain : 0.0f;
    voice.rate = command.rate >= 1.0f / 64 && command.rate <= 64.0f ? command.rate : 1.0f;
}

void Mixer::mixVoice(Voice& voice, float* out, std::size_t frames) const noexcept {
    const double end = voice.frames;
    const double step = voice.rate;
    double position = voice.position;
    std::size_t i = 0;
    if (voice.rate == 1.0f && position == std::floor(position)) {
        // Unpitched playback copies samples straight through.
        auto index = static_cast<std::size_t>(position);
        for (; i < frames && index < voice.frames; ++i, ++index)
            out[i] += voice.samples[index] * voice.gain;
        position = static_cast<double>(index);
    } else {
        for (; i < frames && position < end; ++i, position += step)
            out[i] += m_interpolator.sample(voice.samples, voice.frames, position, voice.rate) * voice.gain;
    }
    voice.position = position;
    if (position >= end)
        voice.samples = nullptr;
}

void Mixer::reset(std::uint64_t sequence) {
    MixCommand command;
    while (m_queue.pop(command)) {
    }
    m_voices.fill(Voice{});
    m_consumed.store(sequence, std::memory_order_release);
    m_active.store(0, std::memory_order_relaxed);
}

}  // namespace tappino
