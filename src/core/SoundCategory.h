#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tappino {

// The groups of the sound catalog; declaration order is the order the picker shows them in.
enum class SoundCategory {
    typing,
    instrument,
    action,
    nature,
    steamLocomotive,
    typewriterSeries,
    pianoSeries,
    harpSeries,
    marimbaSeries,
    xylophoneSeries,
    glockenspielSeries,
    pizzicatoSeries,
};

const std::vector<SoundCategory>& soundCategoryAllCases();
std::string_view soundCategoryRawValue(SoundCategory category);
std::optional<SoundCategory> soundCategoryFromRawValue(std::string_view raw);

}  // namespace tappino
