/*
 * Builds the three shipped sound sets from the default decider settings with fixed UUIDs. They are
 * kept in one static list, in the order quiet, typewriter, game, built once on the first call.
 */
#include "core/BuiltInSoundSets.h"

#include "core/Lasting.h"

namespace tappino {

namespace {

// Uuid::parse yields an optional that is dereferenced here without a check, so every text passed
// in must parse.
Uuid fixedId(const char* text) {
    // The texts below are valid UUIDs, so the parse cannot fail.
    return *Uuid::parse(text);
}

SoundSet quiet() {
    return SoundSet::make(fixedId("5D2F8600-0000-4000-8000-000000000001"), "静か",
                          DeciderSettings::defaults(), true);
}

SoundSet typewriter() {
    DeciderSettings s = DeciderSettings::defaults();
    s.playMode = PlayMode::always;
    s.englishSound = "typewriter";
    s.specialKeys = {{SpecialKey::returnKey, SpecialKeySound::make("bell", 0.8, KeyScope::both, 0)}};
    return SoundSet::make(fixedId("5D2F8600-0000-4000-8000-000000000002"), "タイプライター", std::move(s),
                          true);
}

SoundSet game() {
    DeciderSettings s = DeciderSettings::defaults();
    s.englishSound = "pop";
    s.accentSound = "decide";
    s.englishVariants = {"switchTone"};
    // This assignment replaces whatever special keys the defaults had, as it does in typewriter,
    // leaving only return, delete and escape mapped.
    s.specialKeys = {
        {SpecialKey::returnKey, SpecialKeySound::make("decide", 0.7, KeyScope::both, 0)},
        {SpecialKey::delete_, SpecialKeySound::make("cancel", 0.6, KeyScope::both, 0)},
        {SpecialKey::escape, SpecialKeySound::make("cancel", 0.6, KeyScope::both, 0)},
    };
    return SoundSet::make(fixedId("5D2F8600-0000-4000-8000-000000000003"), "ゲーム風", std::move(s), true);
}

}  // namespace

const std::vector<SoundSet>& BuiltInSoundSets::all() {
    static const std::vector<SoundSet>& sets = lasting(std::vector<SoundSet>{quiet(), typewriter(), game()});
    return sets;
}

}  // namespace tappino
