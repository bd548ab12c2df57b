/*
 * Defines each shipped sound series as a function-local static, so C++ builds it once and
 * thread-safely on its first call, then collects all of them in one list for lookup by id. Two
 * series are written out here key by key, and the instrument series are copied from the series
 * their instruments produce.
 */
#include "core/BuiltInSoundSeries.h"

#include "core/KeyedInstruments.h"
#include "core/Lasting.h"

namespace tappino {

const SoundSeries& BuiltInSoundSeries::steamLocomotive() {
    // Only the listed special keys sound in this series, and ordinary characters get no sound;
    // eisu and kana share one sound.
    static const SoundSeries& series = lasting(SoundSeries{
        .id = "steamLocomotive",
        .name = "蒸気機関車",
        .scope = SeriesScope::specialKeysOnly,
        .characterSound = std::nullopt,
        .specialKeys =
            {
                {SpecialKey::returnKey, "slWhistle"},
                {SpecialKey::delete_, "slDrain"},
                {SpecialKey::space, "slDraft"},
                {SpecialKey::tab, "slRod"},
                {SpecialKey::escape, "slSafetyValve"},
                {SpecialKey::eisu, "slCompressor"},
                {SpecialKey::kana, "slCompressor"},
            },
        .marginBell = std::nullopt,
        .keySounds = {},
        .specialKeyVolumes = {},
    });
    return series;
}

const SoundSeries& BuiltInSoundSeries::typewriter() {
    // Characters play twStrike. Space, eisu and kana share twSpace, and delete, tab and escape
    // share twFeed.
    static const SoundSeries& series = lasting(SoundSeries{
        .id = "typewriter",
        .name = "タイプライター",
        .scope = SeriesScope::allKeys,
        .characterSound = "twStrike",
        .specialKeys =
            {
                {SpecialKey::returnKey, "twReturn"},
                {SpecialKey::space, "twSpace"},
                {SpecialKey::eisu, "twSpace"},
                {SpecialKey::kana, "twSpace"},
                {SpecialKey::delete_, "twFeed"},
                {SpecialKey::tab, "twFeed"},
                {SpecialKey::escape, "twFeed"},
            },
        .marginBell = MarginBell::make("twBell", 60),
        .keySounds = {},
        .specialKeyVolumes = {},
    });
    return series;
}

const SoundSeries& BuiltInSoundSeries::piano() {
    // Piano is taken from PianoNocturne, unlike the five series after it, which come from
    // KeyedInstruments.
    static const SoundSeries& series = lasting<SoundSeries>(PianoNocturne::instrument().series());
    return series;
}

const SoundSeries& BuiltInSoundSeries::harp() {
    static const SoundSeries& series = lasting<SoundSeries>(KeyedInstruments::harp().series());
    return series;
}

const SoundSeries& BuiltInSoundSeries::marimba() {
    static const SoundSeries& series = lasting<SoundSeries>(KeyedInstruments::marimba().series());
    return series;
}

const SoundSeries& BuiltInSoundSeries::xylophone() {
    static const SoundSeries& series = lasting<SoundSeries>(KeyedInstruments::xylophone().series());
    return series;
}

const SoundSeries& BuiltInSoundSeries::glockenspiel() {
    static const SoundSeries& series = lasting<SoundSeries>(KeyedInstruments::glockenspiel().series());
    return series;
}

const SoundSeries& BuiltInSoundSeries::pizzicato() {
    static const SoundSeries& series = lasting<SoundSeries>(KeyedInstruments::pizzicato().series());
    return series;
}

const std::vector<SoundSeries>& BuiltInSoundSeries::all() {
    // Holds copies: the first call to all() first builds every series above through its accessor,
    // and the vector keeps them in this order.
    static const std::vector<SoundSeries>& series = lasting(std::vector<SoundSeries>{
        steamLocomotive(),
        typewriter(),
        piano(),
        harp(),
        marimba(),
        xylophone(),
        glockenspiel(),
        pizzicato(),
    });
    return series;
}

// Scans in all()'s order. The pointer it returns addresses the copy inside that vector, not the
// object that the named accessor returns.
const SoundSeries* BuiltInSoundSeries::seriesForID(std::string_view id) {
    for (const auto& series : all()) {
        if (series.id == id)
            return &series;
    }
    return nullptr;
}

}  // namespace tappino
