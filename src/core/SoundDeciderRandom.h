#pragma once

#include "core/RandomSource.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace tappino {

// The decision engine's random source, held by value: copying the engine clones the source together
// with its state, so both copies go on with the same draws (a shared pointer would make them share one
// sequence instead).
class SoundDeciderRandom {
  public:
    explicit SoundDeciderRandom(std::unique_ptr<RandomSource> source) : m_source(std::move(source)) {}
    template <typename Source,
              typename = std::enable_if_t<std::is_base_of_v<RandomSource, std::decay_t<Source>>>>
    SoundDeciderRandom(Source&& source)  // NOLINT(google-explicit-constructor): any source converts
        : m_source(std::make_unique<std::decay_t<Source>>(std::forward<Source>(source))) {}

    SoundDeciderRandom(const SoundDeciderRandom& other) : m_source(other.m_source->clone()) {}
    SoundDeciderRandom& operator=(const SoundDeciderRandom& other) {
        if (this != &other)
            m_source = other.m_source->clone();
        return *this;
    }
    SoundDeciderRandom(SoundDeciderRandom&&) noexcept = default;
    SoundDeciderRandom& operator=(SoundDeciderRandom&&) noexcept = default;
    ~SoundDeciderRandom() = default;

    RandomSource& source() { return *m_source; }
    const RandomSource& source() const { return *m_source; }

  private:
    std::unique_ptr<RandomSource> m_source;
};

}  // namespace tappino
