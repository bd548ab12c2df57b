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
    std::optional<WavFile> wav;   // absent when missing or unreadable
    double lufs = 0;              // momentary maximum, as the generator levels it
    double smallSpeakerLufs = 0;  // the same through a laptop's speakers (300 Hz high-pass)
};

std::string soundsDir();
const std::vector<GeneratedTake>& generatedTakes();
// The takes of one sound, in take order.
std::vector<const GeneratedTake*> takesOf(const std::string& id);
// The mean loudness of a sound's takes; the takes lie within 1 LU of one another.
double soundLufs(const std::string& id);

}  // namespace tappino::soundtest
