/*
 * Sends voice starts to the mixer as commands numbered one up per accepted command. Each buffer a
 * command replaces is kept, tagged with that command's number, until the mixer's released sequence
 * reaches it.
 */
#include "app/audio/VoiceScheduler.h"

#include <algorithm>

namespace tappino {

VoiceScheduler::VoiceScheduler(Mixer& mixer) : m_mixer(mixer) {
    // Reserved up front so that retiring a buffer on the key path rarely allocates.
    m_retired.reserve(64);
}

bool VoiceScheduler::schedule(std::uint32_t voice, const SampleBuffer& buffer, float gain, float rate) {
    if (voice >= Mixer::voiceCount || !buffer)
        return false;
    collect();
    const std::uint64_t sequence = m_sequence + 1;
    MixCommand command;
    command.sequence = sequence;
    command.samples = buffer->samples();
    command.frames = static_cast<std::uint32_t>(buffer->size());
    command.voice = voice;
    command.gain = gain;
    command.rate = rate;
    // The number is committed only after the queue accepts the command, so a full queue skips no
    // number and leaves the old buffer on the voice.
    if (!m_mixer.enqueue(command))
        return false;
    m_sequence = sequence;
    if (m_onVoice[voice])
        m_retired.emplace_back(sequence, std::move(m_onVoice[voice]));
    m_onVoice[voice] = buffer;
    return true;
}

void VoiceScheduler::collect() {
    if (m_retired.empty())
        return;
    const std::uint64_t released = m_mixer.releasedSequence();
    std::erase_if(m_retired, [released](const auto& entry) { return entry.first <= released; });
}

void VoiceScheduler::reset() {
    m_mixer.reset(m_sequence);
    m_retired.clear();
    for (auto& held : m_onVoice)
        held.reset();
}

}  // namespace tappino
