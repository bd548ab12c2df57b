/*
 * Builds Playback values and compares them. The two preview builders go through make with kind
 * other, and makeFromSound passes pitch 0; layered stays empty for all three.
 */
#include "core/Playback.h"

#include <utility>

namespace tappino {

Playback Playback::make(std::string sound, double volume, double pitch, PlaybackKind kind) {
    Playback p;
    p.sound = std::move(sound);
    p.volume = volume;
    p.pitch = pitch;
    p.kind = kind;
    return p;
}

Playback Playback::makeFromSound(std::string sound, double volume) {
    return make(std::move(sound), volume, 0, PlaybackKind::other);
}

Playback Playback::makeFromSoundWithPitch(std::string sound, double volume, double pitch) {
    return make(std::move(sound), volume, pitch, PlaybackKind::other);
}

bool operator==(const Playback& a, const Playback& b) {
    // The layered vectors compare element by element, applying this operator recursively.
    return a.sound == b.sound && a.volume == b.volume && a.pitch == b.pitch && a.kind == b.kind &&
           a.layered == b.layered;
}

}  // namespace tappino
