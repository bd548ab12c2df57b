#pragma once

#include <string>
#include <vector>

#include "SoundAnalysis.h"
#include "core/BuiltInSound.h"

namespace tappino::soundtest {

// One generated file of one catalog take, loaded once for all tests.
struct GeneratedTake {
    const BuiltInSound* sound;
    int take;  // from 1
    std::string fileName;
    std::optional<WavFile> wav;  // absent when missing or unreadable
};

// A take's loudness (momentary maximum, as the generator levels it) in full and through a laptop's
// speakers (300 Hz high-pass), measured on first use.
struct TakeLoudness {
    double lufs;
    double smallSpeakerLufs;
};
const TakeLoudness& loudnessOf(const GeneratedTake& take);

std::string soundsDir();
const std::vector<GeneratedTake>& generatedTakes();
// The takes of one sound, in take order.
std::vector<const GeneratedTake*> takesOf(const std::string& id);
// The mean loudness of a sound's takes; the takes lie within 1 LU of one another.
double soundLufs(const std::string& id);

}  // namespace tappino::soundtest
