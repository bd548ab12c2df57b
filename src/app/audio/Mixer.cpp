#include "app/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "app/audio/SampleBuffer.h"

namespace tappino {

void Mixer::setOutputRate(int rate) {
    m_outputRate = rate > 0 ? rate : outputSampleRate;
    m_sourceToOutput = static_cast<double>(outputSampleRate) / m_outputRate;
    m_bank.build(outputSampleRate, m_outputRate, m_interpolator);
    m_fadeFrames =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(stealFadeSeconds * m_outputRate)));
}

template <typename Also>
bool Mixer::takeQueued(Also also) noexcept {
    MixCommand command;
    std::uint64_t last = m_consumed.load(std::memory_order_relaxed);
    bool took = false;
    while (m_queue.pop(command)) {
        apply(command);
        also(command.voice);
        last = command.sequence;
        took = true;
    }
    if (took)
        m_consumed.store(last, std::memory_order_release);
    return took;
}

void Mixer::render(float* out, std::size_t frames) noexcept {
    mix(out, frames);
    clamp(out, out, frames);
}

void Mixer::mix(float* out, std::size_t frames) noexcept {
    takeQueued([](std::uint32_t) {});
    std::fill(out, out + frames, 0.0f);
    for (std::uint32_t v = 0; v < voiceCount; ++v) {
        Voice& voice = m_voices[v];
        Voice& fade = m_fades[v];
        if (fade.samples != nullptr)
            mixFade(fade, out, frames);
        if (voice.samples != nullptr)
            mixVoice(voice, out, frames);
    }
    countActive();
}

void Mixer::mixArrivals(float* sum, std::size_t frames) noexcept {
    // apply() has moved a sound cut off to its fade, which the next mix() starts after sum's end.
    const bool took = takeQueued([this, sum, frames](std::uint32_t v) {
        if (v < voiceCount && m_voices[v].samples != nullptr)
            mixVoice(m_voices[v], sum, frames);
    });
    if (took)
        countActive();
}

void Mixer::countActive() noexcept {
    std::uint32_t active = 0;
    for (std::uint32_t v = 0; v < voiceCount; ++v)
        if (m_voices[v].samples != nullptr || m_fades[v].samples != nullptr)
            ++active;
    m_released.store(released(m_consumed.load(std::memory_order_relaxed)), std::memory_order_release);
    m_active.store(active, std::memory_order_relaxed);
}

void Mixer::clamp(const float* sum, float* out, std::size_t frames) noexcept {
    // A NaN from any source would poison the whole block downstream: it becomes silence.
    for (std::size_t i = 0; i < frames; ++i) {
        const float x = sum[i];
        out[i] = std::fabs(x) <= 1.0f ? x : (x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : 0.0f));
    }
}

std::uint64_t Mixer::released(std::uint64_t consumed) const noexcept {
    // A fade still reads samples that the command cutting them off retired.
    std::uint64_t result = consumed;
    for (const Voice& fade : m_fades)
        if (fade.samples != nullptr && fade.cutBy > 0)
            result = std::min(result, fade.cutBy - 1);
    return result;
}

void Mixer::apply(const MixCommand& command) noexcept {
    if (command.voice >= voiceCount)
        return;
    Voice& voice = m_voices[command.voice];
    if (voice.samples != nullptr && voice.gain != 0.0f) {
        // The sound being cut off ramps down from where it is; an older fade on this voice gives way.
        Voice& fade = m_fades[command.voice];
        fade = voice;
        fade.fadeLeft = m_fadeFrames;
        fade.cutBy = command.sequence;
    }
    voice.samples = command.frames > 0 ? command.samples : nullptr;
    voice.frames = command.frames;
    voice.position = 0.0;
    // A rate that could stall or run backwards, or a gain that is not a number, must not reach the mix.
    voice.gain = std::isfinite(command.gain) ? command.gain : 0.0f;
    const float rate = command.rate >= 1.0f / 64 && command.rate <= 64.0f ? command.rate : 1.0f;
    voice.step = static_cast<double>(rate) * m_sourceToOutput;
    voice.onBank = rate == 1.0f && !m_bank.empty();
    voice.index = 0;
    voice.phase = 0;
}

void Mixer::mixVoiceOnBank(Voice& voice, float* out, std::size_t frames) const noexcept {
    const auto end = static_cast<std::int64_t>(voice.frames);
    const std::uint32_t numerator = m_bank.numerator();
    const std::uint32_t denominator = m_bank.denominator();
    std::int64_t index = voice.index;
    std::uint32_t phase = voice.phase;
    for (std::size_t i = 0; i < frames && index < end; ++i) {
        out[i] += m_bank.sample(voice.samples, voice.frames, index, phase) * voice.gain;
        phase += numerator;
        index += phase / denominator;
        phase %= denominator;
    }
    voice.index = index;
    voice.phase = phase;
    voice.position = static_cast<double>(index) + static_cast<double>(phase) / denominator;
    if (index >= end)
        voice.samples = nullptr;
}

void Mixer::mixVoice(Voice& voice, float* out, std::size_t frames) const noexcept {
    if (voice.onBank) {
        mixVoiceOnBank(voice, out, frames);
        return;
    }
    const double end = voice.frames;
    const double step = voice.step;
    double position = voice.position;
    std::size_t i = 0;
    if (step == 1.0 && position == std::floor(position)) {
        // Unpitched playback at the source's rate copies samples straight through.
        auto index = static_cast<std::size_t>(position);
        for (; i < frames && index < voice.frames; ++i, ++index)
            out[i] += loadSample(voice.samples, index) * voice.gain;
        position = static_cast<double>(index);
    } else {
        const auto rate = static_cast<float>(step);
        for (; i < frames && position < end; ++i, position += step)
            out[i] += m_interpolator.sample(voice.samples, voice.frames, position, rate) * voice.gain;
    }
    voice.position = position;
    if (position >= end)
        voice.samples = nullptr;
}

void Mixer::mixFade(Voice& fade, float* out, std::size_t frames) const noexcept {
    // Linear ramp to zero: each frame loses 1 / (fade length + 1) of the level it had when cut off.
    const double end = fade.frames;
    const float slope = fade.gain / static_cast<float>(m_fadeFrames + 1);
    const auto rate = static_cast<float>(fade.step);
    double position = fade.position;
    std::size_t i = 0;
    for (; i < frames && fade.fadeLeft > 0 && position < end; ++i, position += fade.step, --fade.fadeLeft) {
        const float gain = slope * static_cast<float>(fade.fadeLeft);
        out[i] += m_interpolator.sample(fade.samples, fade.frames, position, rate) * gain;
    }
    fade.position = position;
    if (fade.fadeLeft == 0 || position >= end)
        fade = Voice{};
}

void Mixer::reset(std::uint64_t sequence) {
    MixCommand command;
    while (m_queue.pop(command)) {
    }
    m_voices.fill(Voice{});
    m_fades.fill(Voice{});
    m_consumed.store(sequence, std::memory_order_release);
    m_released.store(sequence, std::memory_order_release);
    m_active.store(0, std::memory_order_relaxed);
}

}  // namespace tappino
