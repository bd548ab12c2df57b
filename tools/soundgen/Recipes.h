#pragma once

#include <string_view>
#include <vector>

#include "Finish.h"
#include "Signal.h"

namespace tappino::soundgen {

class Random;

// The loudness of every typing sound (momentary maximum, LUFS). The sounds that play beside them,
// the special keys, the accent, the series' sounds, are levelled a few LU above it.
inline constexpr double typingLufs = -29.0;

// How long a sound may ring and how its ends are shaped: key sounds are short and start at once,
// the thunder and the steam series may roll on longest.
enum class Shape { key, action, other, long_ };

// The synthesis of one fixed sound: render is called once per take with that take's own stream.
struct Recipe {
    std::string_view id;
    Shape shape;
    double lufs;  // loudness of every take (momentary maximum)
    Samples (*render)(Random&);
};

std::vector<Recipe> keyRecipes();
std::vector<Recipe> toneRecipes();
std::vector<Recipe> natureRecipes();
std::vector<Recipe> steamRecipes();
std::vector<Recipe> typewriterRecipes();

// The recipe for a fixed sound id, or null.
const Recipe* findRecipe(std::string_view id);

Finish finishFor(Shape shape, double lufs);

}  // namespace tappino::soundgen
