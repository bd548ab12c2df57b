#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tappino::soundgen {

// The finished samples of one take of a built-in sound (take counts from 1), or no value when no
// recipe knows the id: a fixed recipe by id, else a keyed instrument's note or chord by its prefix.
// Each take draws from its own random stream, so a take always renders to the same samples.
std::optional<std::vector<float>> renderTake(std::string_view id, int take);

}  // namespace tappino::soundgen
