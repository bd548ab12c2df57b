#include "TakeRenderer.h"

#include "Finish.h"
#include "Instruments.h"
#include "Random.h"
#include "Recipes.h"

namespace tappino::soundgen {

std::optional<std::vector<float>> renderTake(std::string_view id, int take) {
    Random random(Random::seedFor(id, take));
    if (const Recipe* recipe = findRecipe(id))
        return finish(recipe->render(random), finishFor(recipe->shape, recipe->lufs));
    if (id.size() <= 2)
        return std::nullopt;
    const auto voice = voiceForPrefix(id.substr(0, 2));
    if (!voice)
        return std::nullopt;
    // Every note of an instrument sits at one loudness; the chord (on Return, at full volume where
    // the notes play at 0.6) a little under it, so that it stands out by some 3 LU.
    const Finish note{-27.0, 0.0003, 0.08, -50.0, 1.5};
    Finish chord = note;
    chord.lufs = -28.0;
    const std::string_view rest = id.substr(2);
    if (rest == "Enter")
        return finish(renderChord(*voice, random), chord);
    if (const auto freq = noteFrequency(rest))
        return finish(renderNote(*voice, *freq, random), note);
    return std::nullopt;
}

}  // namespace tappino::soundgen
