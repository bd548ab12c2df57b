/*
 * Gathers the recipe families into one table for lookup by id, and turns a Shape into its finish
 * settings.
 */
#include "Recipes.h"

#include <algorithm>

namespace tappino::soundgen {

const Recipe* findRecipe(std::string_view id) {
    // The table is built once, on the first call, as a function-local static. The search is linear
    // and returns the first matching id.
    static const std::vector<Recipe> all = [] {
        std::vector<Recipe> out;
        for (auto family : {keyRecipes, toneRecipes, natureRecipes, steamRecipes, typewriterRecipes}) {
            const auto part = family();
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Recipe& r) { return r.id == id; });
    return found == all.end() ? nullptr : &*found;
}

Finish finishFor(Shape shape, double lufs) {
    switch (shape) {
        case Shape::key:
            return {lufs, 0.0003, 0.006, -50.0, 0.25};
        case Shape::action:
            return {lufs, 0.0003, 0.012, -50.0, 1.5};
        case Shape::other:
            return {lufs, 0.0005, 0.03, -50.0, 1.5};
        case Shape::long_:
            return {lufs, 0.002, 0.08, -50.0, 2.5};
    }
    // Reached only for a value outside the enum. It returns a value-initialised Finish.
    return {};
}

}  // namespace tappino::soundgen
