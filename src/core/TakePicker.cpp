#include "core/TakePicker.h"

#include <algorithm>

namespace tappino {

int TakePicker::pick(const std::string& soundID, int takes, RandomSource& random) {
    if (takes < 2)
        return 1;
    int result = 0;
    auto it = m_last.find(soundID);
    if (it != m_last.end() && it->second >= 1 && it->second <= takes) {
        // Draw among the other takes and skip over the last one.
        const int draw = std::clamp(random.nextIndex(takes - 1), 0, takes - 2);
        result = draw + 1;
        if (result >= it->second)
            ++result;
    } else {
        result = std::clamp(random.nextIndex(takes), 0, takes - 1) + 1;
    }
    m_last.insert_or_assign(soundID, result);
    return result;
}

}  // namespace tappino
