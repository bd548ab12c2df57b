#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/audio/Mixer.h"
#include "app/audio/SampleBuffer.h"

namespace tappino {

// The player's side of the mixer, on its thread (the key thread): numbers the commands and keeps every buffer
// the audio thread may still read alive until the mixer has moved past it, so the audio thread never frees
// memory.
class VoiceScheduler {
  public:
    explicit VoiceScheduler(Mixer& mixer);

    // Starts buffer on voice (cutting off what it plays). False when the mixer's queue is full.
    bool schedule(std::uint32_t voice, const SampleBuffer& buffer, float gain, float rate);

    // Frees retired buffers the mixer can no longer read.
    void collect();

    // After the device has been closed: silences the mixer and frees everything it held.
    void reset();

    std::size_t retiredCount() const { return m_retired.size(); }

  private:
    Mixer& m_mixer;
    std::uint64_t m_sequence = 0;
    std::array<SampleBuffer, Mixer::voiceCount> m_onVoice{};
    // Each buffer with the sequence number after which the mixer no longer reads it.
    std::vector<std::pair<std::uint64_t, SampleBuffer>> m_retired;
};

}  // namespace tappino
