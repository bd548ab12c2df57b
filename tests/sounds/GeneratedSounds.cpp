/*
 * Loads every generated take of every built-in sound once, in catalog order, and measures each
 * take's loudness on first use in a second table kept parallel to it. generatedTakes builds the
 * list on its first call, takesOf filters it by sound id, and loudnessOf finds a take's loudness
 * by its position in that list. soundLufs averages the loudness of one sound's takes, so every
 * function here rests on the single list from generatedTakes.
 */
#include "GeneratedSounds.h"

#include <limits>

#include "Loudness.h"
#include "core/BuiltInSounds.h"

namespace tappino::soundtest {

std::string soundsDir() {
    return std::string(TAPPINO_BINARY_DIR) + "/sounds";
}

const std::vector<GeneratedTake>& generatedTakes() {
    // Built once by the static initialiser; each take points into BuiltInSounds::all(). A file
    // that cannot be opened reads as no bytes, which parseWav rejects, so its take keeps an empty
    // wav instead of stopping the load.
    static const std::vector<GeneratedTake> all = [] {
        std::vector<GeneratedTake> out;
        for (const BuiltInSound& sound : BuiltInSounds::all()) {
            const auto names = sound.fileNames();
            // Take numbers count from 1, in the order fileNames() lists them.
            for (std::size_t i = 0; i < names.size(); ++i)
                out.push_back({&sound, static_cast<int>(i) + 1, names[i],
                               parseWav(readBytes(soundsDir() + "/" + names[i]))});
        }
        return out;
    }();
    return all;
}

std::vector<const GeneratedTake*> takesOf(const std::string& id) {
    std::vector<const GeneratedTake*> out;
    for (const auto& t : generatedTakes())
        if (t.sound->id() == id)
            out.push_back(&t);
    return out;
}

const TakeLoudness& loudnessOf(const GeneratedTake& take) {
    static const std::vector<TakeLoudness> all = [] {
        std::vector<TakeLoudness> out;
        for (const auto& t : generatedTakes()) {
            // A take without a readable file is measured as no samples.
            const auto samples = t.wav ? t.wav->samples : std::vector<float>{};
            out.push_back({soundgen::momentaryMaxLufs(samples, rate),
                           soundgen::momentaryMaxLufsOnSmallSpeakers(samples, rate)});
        }
        return out;
    }();
    // The index comes from the take's address within generatedTakes(), so only references to
    // elements of that list may be passed in.
    return all[static_cast<std::size_t>(&take - generatedTakes().data())];
}

double soundLufs(const std::string& id) {
    const auto takes = takesOf(id);
    double sum = 0;
    for (const auto* t : takes)
        sum += loudnessOf(*t).lufs;
    // The mean of LUFS values, not of energy; a sound with no takes reads as -inf.
    return takes.empty() ? -std::numeric_limits<double>::infinity() : sum / static_cast<double>(takes.size());
}

}  // namespace tappino::soundtest
