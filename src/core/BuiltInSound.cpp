/*
 * Builds one shipped sound and derives the resource file names of its takes from its id.
 */
#include "core/BuiltInSound.h"

#include <utility>

namespace tappino {

BuiltInSound::BuiltInSound(std::string id, std::string name, SoundCategory category, int takes)
    : m_id(std::move(id)), m_name(std::move(name)), m_category(category), m_takes(takes < 2 ? 1 : takes) {}

std::vector<std::string> BuiltInSound::fileNames() const {
    // A single take carries no number, while takes 3 for "thunder" gives thunder-1.wav to
    // thunder-3.wav.
    if (m_takes <= 1)
        return {m_id + ".wav"};
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(m_takes));
    for (int n = 1; n <= m_takes; ++n)
        names.push_back(m_id + "-" + std::to_string(n) + ".wav");
    return names;
}

}  // namespace tappino
