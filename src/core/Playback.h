#pragma once

#include <string>
#include <vector>

namespace tappino {

// Whether a decided sound belongs to the English character path (and so may carry notice lights).
enum class PlaybackKind { englishNotice, other };

// One decided sound, with the sounds layered right after it (the margin bell).
struct Playback {
    std::string sound;
    double volume = 0;
    double pitch = 0;
    PlaybackKind kind = PlaybackKind::other;
    std::vector<Playback> layered;

    static Playback make(std::string sound, double volume, double pitch, PlaybackKind kind);
    // The two preview forms: kind other, nothing layered.
    static Playback makeFromSound(std::string sound, double volume);
    static Playback makeFromSoundWithPitch(std::string sound, double volume, double pitch);

    // Doubles compare as numbers, so a NaN volume is unequal to everything.
    friend bool operator==(const Playback& a, const Playback& b);
};

}  // namespace tappino
