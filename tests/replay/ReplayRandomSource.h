#pragma once

#include "Scenario.h"
#include "core/RandomSource.h"
#include "core/SeededRandomSource.h"

#include <memory>
#include <optional>
#include <vector>

namespace tappino::replay {

// The scenario's random source: a seeded source or a script of values. Every bound asked for is
// written to a log shared by all copies, so the runner sees what the engine's own copy drew.
class ReplayRandomSource final : public RandomSource {
  public:
    ReplayRandomSource(const RandomSpec& spec, std::shared_ptr<std::vector<int>> bounds);

    // Throws ScenarioError when the script has no value left or its value is not below the bound.
    int nextIndex(int bound) override;
    std::unique_ptr<RandomSource> clone() const override;

  private:
    std::optional<SeededRandomSource> m_seeded;
    std::vector<int> m_script;
    std::size_t m_next = 0;
    std::shared_ptr<std::vector<int>> m_bounds;
};

}  // namespace tappino::replay
