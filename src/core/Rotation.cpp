/*
 * Lists the two rotation cases and converts each one to and from its raw string; an unknown string
 * gives no value.
 */
#include "core/Rotation.h"

#include "core/Lasting.h"

namespace tappino {

const std::vector<Rotation>& rotationAllCases() {
    static const std::vector<Rotation>& all =
        lasting(std::vector<Rotation>{Rotation::sequential, Rotation::random});
    return all;
}

std::string_view rotationRawValue(Rotation rotation) {
    // Any value other than sequential maps to random.
    return rotation == Rotation::sequential ? "sequential" : "random";
}

std::optional<Rotation> rotationFromRawValue(std::string_view raw) {
    if (raw == "sequential")
        return Rotation::sequential;
    if (raw == "random")
        return Rotation::random;
    return std::nullopt;
}

}  // namespace tappino
