#include "TakeRenderer.h"

#include "Finish.h"
#include "Instruments.h"
#include "Random.h"
#include "Recipes.h"

namespace tappino::soundgen {

std::optional<std::vector<float>> renderTake(std::string_view id, int take) {
    Random random(Random::seedFor(id, take));
    if (const Recipe* recipe = findRecipe(id))
        return finish(recipe->render(random), finishFor(recipe->shape, recipe->peakDb));
    if (id.size() <= 2)
        return std::nullopt;
    const auto voice = voiceForPrefix(id.substr(0, 2));
    if (!voice)
        return std::nullopt;
    const Finish instrument{-3.0, 0.0003, 0.08, -50.0, 1.5};
    const std::string_view rest = id.substr(2);
    if (rest == "Enter")
        return finish(renderChord(*voice, random), instrument);
    if (const auto freq = noteFrequency(rest))
        return finish(renderNote(*voice, *freq, random), instrument);
    return std::nullopt;
}

}  // namespace tappino::soundgen
