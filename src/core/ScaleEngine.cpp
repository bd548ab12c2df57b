/*
 * Computes a scale's semitone offsets and walks them one note per sounding key. buildPitches fills
 * a fixed array. pitches copies that array into a vector, while nextOffset reads the array
 * directly. nextOffset picks an index by the configured motion. For ascending and up-down it
 * advances the caller-owned ScaleState. For random it draws from the RandomSource. For keyPosition
 * it maps the key's place in its row onto the list.
 */
#include "core/ScaleEngine.h"

#include "core/Lasting.h"

#include <algorithm>
#include <cmath>

namespace tappino {

namespace {

struct PitchList {
    // Sized for the longest list; count tells how many leading entries are filled.
    std::array<int, ScaleEngine::maxPitchCount> values{};
    std::size_t count = 0;
};

// Built without allocating, since the walk runs on every key press.
PitchList buildPitches(ScaleKind kind, int tonic, int octaves) {
    // Clamped again here so that raw values from any caller cannot write past the array: at most 3
    // × 12 + 1 = 37 entries.
    tonic = std::clamp(tonic, ScaleSettings::tonicMin, ScaleSettings::tonicMax);
    octaves = std::clamp(octaves, ScaleSettings::octavesMin, ScaleSettings::octavesMax);
    // The list starts an octave below the tonic. With tonic 4 and two octaves of major it runs
    // from -8 to 16, 15 entries.
    const int base = tonic - 12;
    PitchList list;
    for (int i = 0; i < octaves; ++i) {
        for (int d : scaleKindIntervals(kind))
            list.values[list.count++] = base + 12 * i + d;
    }
    list.values[list.count++] = base + 12 * octaves;
    // Shifts the whole list down by octaves until the top is at most 24. Tonic 11 with three
    // octaves tops out at 35 and moves down once, to 23.
    while (list.values[list.count - 1] > 24) {
        for (std::size_t i = 0; i < list.count; ++i)
            list.values[i] -= 12;
    }
    return list;
}

}  // namespace

std::vector<int> ScaleEngine::pitches(ScaleKind kind, int tonic, int octaves) {
    const PitchList list = buildPitches(kind, tonic, octaves);
    return std::vector<int>(list.values.begin(),
                            list.values.begin() + static_cast<std::ptrdiff_t>(list.count));
}

std::vector<int> ScaleEngine::pitchesForSettings(const ScaleSettings& settings) {
    return pitches(settings.kind, settings.tonic, settings.octaves);
}

const std::array<std::vector<std::uint16_t>, 4>& ScaleEngine::positionRows() {
    // The function-local static is initialized once, on the first call; later calls return the
    // same reference.
    static const std::array<std::vector<std::uint16_t>, 4>& rows =
        lasting(std::array<std::vector<std::uint16_t>, 4>{{
            {18, 19, 20, 21, 23, 22, 26, 28, 25, 29},
            {12, 13, 14, 15, 17, 16, 32, 34, 31, 35},
            {0, 1, 2, 3, 5, 4, 38, 40, 37, 41, 39},
            {6, 7, 8, 9, 11, 45, 46, 43, 47, 44},
        }});
    return rows;
}

std::optional<double> ScaleEngine::keyPosition(std::uint16_t keyCode) {
    // The first row containing the code decides. In a 10-key row the last key maps to 9 / 9 = 1.
    for (const auto& row : positionRows()) {
        auto it = std::find(row.begin(), row.end(), keyCode);
        if (it != row.end())
            return static_cast<double>(it - row.begin()) / static_cast<double>(row.size() - 1);
    }
    return std::nullopt;
}

std::optional<int> ScaleEngine::nextOffset(const ScaleSettings& settings, ScaleState& state,
                                           std::optional<std::uint16_t> keyCode, RandomSource& random) {
    if (!settings.enabled)
        return std::nullopt;
    const PitchList list = buildPitches(settings.kind, settings.tonic, settings.octaves);
    const int n = static_cast<int>(list.count);
    int position = 0;
    switch (settings.motion) {
        case ScaleMotion::ascending: {
            // Normalizes any stored index, even a negative one, into 0...n-1. Index -1 with n = 8
            // gives 7, and the next index wraps to 0 after the top.
            position = ((state.index % n) + n) % n;
            state.index = (position + 1) % n;
            break;
        }
        case ScaleMotion::upDown: {
            // Turns at either end without repeating the end note. With n = 8, position 7 going up
            // plays 7 and sets index 6 and direction -1. With a single note the state stays as it
            // is.
            position = std::clamp(state.index, 0, n - 1);
            if (n > 1) {
                const int next = position + state.direction;
                if (next < 0 || next > n - 1) {
                    const int old = state.direction;
                    state.direction = -old;
                    state.index = position - old;
                } else {
                    state.index = next;
                }
            }
            break;
        }
        case ScaleMotion::random:
            // Clamped so that a source returning out of range still indexes inside the list.
            position = std::clamp(random.nextIndex(n), 0, n - 1);
            break;
        case ScaleMotion::keyPosition: {
            const auto p = keyCode ? keyPosition(*keyCode) : std::nullopt;
            // Rounds the row position onto the list. With n = 8, position 0.5 gives round(3.5) =
            // 4. No key, or a key off the rows, gives the middle, 3.
            position = p ? static_cast<int>(std::round(static_cast<double>(n - 1) * *p)) : (n - 1) / 2;
            break;
        }
    }
    return list.values[static_cast<std::size_t>(position)];
}

}  // namespace tappino
