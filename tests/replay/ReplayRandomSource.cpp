/*
 * Serves random indexes to the replayed engine. Each call logs its bound in a list shared through
 * a shared_ptr, then either defers to the seeded source or hands out the next script value,
 * checked against the bound.
 */
#include "ReplayRandomSource.h"

#include <string>
#include <utility>

namespace tappino::replay {

ReplayRandomSource::ReplayRandomSource(const RandomSpec& spec, std::shared_ptr<std::vector<int>> bounds)
    : m_script(spec.script), m_bounds(std::move(bounds)) {
    if (spec.seed)
        m_seeded.emplace(*spec.seed);
}

int ReplayRandomSource::nextIndex(int bound) {
    m_bounds->push_back(bound);
    if (m_seeded)
        return m_seeded->nextIndex(bound);
    // A bound below 2 allows only 0, so no script value is used; with script [1], bounds 1 then 3
    // give 0 then 1.
    if (bound < 2)
        return 0;
    if (m_next >= m_script.size())
        throw ScenarioError("the random script has no value left for the bound " + std::to_string(bound));
    const int value = m_script[m_next];
    if (value >= bound)
        throw ScenarioError("the random script's value " + std::to_string(value) + " (index " +
                            std::to_string(m_next) + ") is not below the bound " + std::to_string(bound));
    ++m_next;
    return value;
}

std::unique_ptr<RandomSource> ReplayRandomSource::clone() const {
    // The copy shares the bounds list but keeps its own script position.
    return std::make_unique<ReplayRandomSource>(*this);
}

}  // namespace tappino::replay
