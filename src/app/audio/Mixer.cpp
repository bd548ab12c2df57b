#include "app/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "app/audio/SampleBuffer.h"

namespace tappino {

namespace {

// Output frames a sound of `frames` source frames lasts when read `step` source frames per output frame.
std::int64_t lengthAt(std::uint32_t frames, double step) {
    if (frames == 0)
        return 0;
    auto length = static_cast<std::int64_t>(std::ceil(static_cast<double>(frames) / step));
    while (length > 0 && static_cast<double>(length - 1) * step >= frames)
        --length;
    while (static_cast<double>(length) * step < frames)
        ++length;
    return length;
}

// A sample that is not a number, or absurdly loud, is silence: the sum stays finite, so what is added
// to it can be taken out again.
float sane(float x) {
    return std::fabs(x) <= 1e9f ? x : 0.0f;
}

}  // namespace

void Mixer::setOutputRate(int rate) {
    m_outputRate = rate > 0 ? rate : outputSampleRate;
    m_sourceToOutput = static_cast<double>(outputSampleRate) / m_outputRate;
    m_fadeFrames =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(stealFadeSeconds * m_outputRate)));
}

void Mixer::render(float* out, std::size_t frames) noexcept {
    m_position = std::max(m_position, m_committed);
    startQueued(m_position, nullptr, 0);
    std::fill(out, out + frames, 0.0f);
    mixInto(out, m_position, frames);
    clampInto(out, out, frames);
    m_position += static_cast<std::int64_t>(frames);
    commit(m_position);
}

bool Mixer::startQueued(std::int64_t frame, float* mix, std::size_t mixFrames) noexcept {
    MixCommand command;
    std::uint64_t last = m_consumed.load(std::memory_order_relaxed);
    bool took = false;
    while (m_queue.pop(command)) {
        apply(command, frame, mix, mixFrames);
        last = command.sequence;
        took = true;
    }
    if (took)
        m_consumed.store(last, std::memory_order_release);
    return took;
}

void Mixer::mixInto(float* mix, std::int64_t from, std::size_t frames) const noexcept {
    for (std::uint32_t v = 0; v < voiceCount; ++v) {
        add(m_fades[v], true, 1.0f, mix, from, frames);
        add(m_voices[v], false, 1.0f, mix, from, frames);
    }
}

void Mixer::clampInto(const float* mix, float* out, std::size_t frames) noexcept {
    for (std::size_t i = 0; i < frames; ++i) {
        const float x = mix[i];
        out[i] = std::fabs(x) <= 1.0f ? x : (x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : 0.0f));
    }
}

std::int64_t Mixer::soundEnd() const noexcept {
    std::int64_t end = m_committed;
    for (std::uint32_t v = 0; v < voiceCount; ++v) {
        if (m_voices[v].samples != nullptr)
            end = std::max(end, m_voices[v].end);
        if (m_fades[v].samples != nullptr)
            end = std::max(end, fadeEnd(m_fades[v]));
    }
    return end;
}

void Mixer::commit(std::int64_t frame) noexcept {
    m_committed = std::max(m_committed, frame);
    std::uint32_t active = 0;
    // A fade still reads samples that the command cutting them off retired.
    std::uint64_t released = m_consumed.load(std::memory_order_relaxed);
    for (std::uint32_t v = 0; v < voiceCount; ++v) {
        Voice& voice = m_voices[v];
        Voice& fade = m_fades[v];
        if (voice.samples != nullptr && voice.end <= m_committed)
            voice = Voice{};
        if (fade.samples != nullptr && fadeEnd(fade) <= m_committed)
            fade = Voice{};
        if (fade.samples != nullptr && fade.cutBy > 0)
            released = std::min(released, fade.cutBy - 1);
        if (voice.samples != nullptr || fade.samples != nullptr)
            ++active;
    }
    m_released.store(released, std::memory_order_release);
    m_active.store(active, std::memory_order_relaxed);
}

std::int64_t Mixer::fadeEnd(const Voice& fade) const noexcept {
    return std::min(fade.end, fade.cutAt + static_cast<std::int64_t>(m_fadeFrames));
}

void Mixer::apply(const MixCommand& command, std::int64_t frame, float* mix, std::size_t mixFrames) noexcept {
    if (command.voice >= voiceCount)
        return;
    Voice& voice = m_voices[command.voice];
    Voice& fade = m_fades[command.voice];
    if (voice.samples != nullptr && voice.gain != 0.0f && frame < voice.end) {
        // The sound being cut off ramps down from here; an older fade on this voice gives way.
        if (mix != nullptr) {
            add(voice, false, -1.0f, mix, frame, mixFrames);
            add(fade, true, -1.0f, mix, frame, mixFrames);
        }
        fade = voice;
        fade.cutAt = frame;
        fade.cutBy = command.sequence;
        if (mix != nullptr)
            add(fade, true, 1.0f, mix, frame, mixFrames);
    }
    voice = Voice{};
    if (command.frames == 0 || command.samples == nullptr)
        return;
    voice.samples = command.samples;
    voice.frames = command.frames;
    // A rate that could stall or run backwards, or a gain that is not a number, must not reach the mix.
    voice.gain = std::isfinite(command.gain) ? command.gain : 0.0f;
    const float rate = command.rate >= 1.0f / 64 && command.rate <= 64.0f ? command.rate : 1.0f;
    voice.step = static_cast<double>(rate) * m_sourceToOutput;
    voice.start = frame;
    voice.end = frame + lengthAt(voice.frames, voice.step);
    if (mix != nullptr)
        add(voice, false, 1.0f, mix, frame, mixFrames);
}

void Mixer::add(const Voice& voice, bool fading, float sign, float* mix, std::int64_t from,
                std::size_t frames) const noexcept {
    if (voice.samples == nullptr)
        return;
    std::int64_t first = std::max(from, fading ? voice.cutAt : voice.start);
    const std::int64_t last =
        std::min(from + static_cast<std::int64_t>(frames), fading ? fadeEnd(voice) : voice.end);
    if (first >= last)
        return;
    float* out = mix + (first - from);
    const auto count = static_cast<std::size_t>(last - first);
    const std::int64_t offset = first - voice.start;
    const double step = voice.step;
    const auto rate = static_cast<float>(step);
    if (fading) {
        // Linear ramp to zero: each frame loses 1 / (fade length + 1) of the level it had when cut off.
        const float slope = voice.gain / static_cast<float>(m_fadeFrames + 1);
        const std::int64_t into = first - voice.cutAt;
        for (std::size_t i = 0; i < count; ++i) {
            const auto n = static_cast<std::int64_t>(i);
            const float gain =
                slope * static_cast<float>(static_cast<std::int64_t>(m_fadeFrames) - (into + n));
            const double position = static_cast<double>(offset + n) * step;
            out[i] += sign * sane(m_interpolator.sample(voice.samples, voice.frames, position, rate) * gain);
        }
        return;
    }
    if (step == 1.0) {
        // Unpitched playback at the source's rate copies samples straight through.
        for (std::size_t i = 0; i < count; ++i)
            out[i] +=
                sign * sane(loadSample(voice.samples, static_cast<std::size_t>(offset) + i) * voice.gain);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double position = static_cast<double>(offset + static_cast<std::int64_t>(i)) * step;
        out[i] +=
            sign * sane(m_interpolator.sample(voice.samples, voice.frames, position, rate) * voice.gain);
    }
}

void Mixer::reset(std::uint64_t sequence) {
    MixCommand command;
    while (m_queue.pop(command)) {
    }
    m_voices.fill(Voice{});
    m_fades.fill(Voice{});
    m_position = 0;
    m_committed = 0;
    m_consumed.store(sequence, std::memory_order_release);
    m_released.store(sequence, std::memory_order_release);
    m_active.store(0, std::memory_order_relaxed);
}

}  // namespace tappino
