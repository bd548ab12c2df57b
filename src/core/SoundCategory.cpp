/*
 * Maps each SoundCategory to its stored text and back through one table whose positions follow the
 * enum's declaration order, so a category's integer value is its index in the table. The list of
 * all cases is built once from that table and held in a function-local static.
 */
#include "core/SoundCategory.h"

#include "core/Lasting.h"
#include "core/RawValues.h"

#include <array>

namespace tappino {

namespace {

// Entry i is the raw value of the category cast from i, so this order must match the enum exactly,
// and the size 12 fixes how many cases soundCategoryAllCases produces.
constexpr std::array<std::string_view, 12> rawValues{
    "typing",      "instrument", "action",        "nature",          "steamLocomotive",    "typewriterSeries",
    "pianoSeries", "harpSeries", "marimbaSeries", "xylophoneSeries", "glockenspielSeries", "pizzicatoSeries",
};

}  // namespace

const std::vector<SoundCategory>& soundCategoryAllCases() {
    static const std::vector<SoundCategory>& all = lasting<std::vector<SoundCategory>>([] {
        std::vector<SoundCategory> cases;
        for (std::size_t i = 0; i < rawValues.size(); ++i)
            cases.push_back(static_cast<SoundCategory>(i));
        return cases;
    }());
    return all;
}

std::string_view soundCategoryRawValue(SoundCategory category) {
    // The cast is used directly as the index, which relies on the table and the enum having the
    // same order.
    return rawValues[static_cast<std::size_t>(category)];
}

std::optional<SoundCategory> soundCategoryFromRawValue(std::string_view raw) {
    return enumFromRawValue<SoundCategory>(rawValues, raw);
}

}  // namespace tappino
