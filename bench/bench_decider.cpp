// Cost of one key press on the decision road: classify, decide, notice. Run with
// --benchmark_repetitions=N to get the median the goal (under 1 µs) is stated for.
#include "core/KeyKind.h"
#include "core/Notice.h"
#include "core/SeededRandomSource.h"
#include "core/SoundDecider.h"
#include "core/SystemRandomSource.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace tappino {
namespace {

// A typing pattern: letters, a Shift letter, Space, Return, keys with their own sound, and now and then
// a rest, so that bursts start over and the margin-bell line ends.
constexpr std::array<std::uint16_t, 16> keys{0, 1, 2, 3, 49, 12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 36};

DeciderSettings heavySettings() {
    DeciderSettings s;
    s.playMode = PlayMode::always;
    s.englishVariants = {"pop", "tick", "custom:0b9c3f3a-7e1d-4a55-9a7c-1f2e3d4c5b6a"};
    s.englishRotation = Rotation::random;
    s.englishScale = ScaleSettings::make(true, ScaleKind::chromatic, 3, 3, ScaleMotion::random);
    s.pitchJitter = true;
    s.marginBell = MarginBell::make("bell", 20);
    s.keySounds = {{0, "pop"}, {1, "tick"}, {2, "custom:0b9c3f3a-7e1d-4a55-9a7c-1f2e3d4c5b6a"}};
    s.keySoundsBase = "click";
    s.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make("ding", 0.7, KeyScope::both, 2);
    s.quietAfterShiftLetter = true;
    s.noticeOutput = NoticeOutput::soundAndLight;
    return s;
}

void pressKeys(benchmark::State& state, SoundDecider decider) {
    double time = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::uint16_t code = keys[i % keys.size()];
        const KeyModifiers mods = (i % 11 == 0) ? KeyModifiers{KeyModifiers::shift} : KeyModifiers{};
        time += (i % 23 == 22) ? 2.5 : 0.12;
        ++i;
        const KeyKind kind = KeyKind::make(code, mods, false);
        if (kind.isIgnored())
            continue;
        const bool shiftedLetter = mods.contains(KeyModifiers::shift) && KeyKind::isLetterKey(code);
        auto notice = Notice::decide(decider.decide(kind, code, shiftedLetter, InputMode::english, time),
                                     decider.settings());
        benchmark::DoNotOptimize(notice);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KeyPressDefaults(benchmark::State& state) {
    pressKeys(state, SoundDecider::make(DeciderSettings::defaults(), SeededRandomSource(1)));
}

void BM_KeyPressHeavySeeded(benchmark::State& state) {
    pressKeys(state, SoundDecider::make(heavySettings(), SeededRandomSource(1)));
}

// The application's own source: each draw asks the kernel for random bits.
void BM_KeyPressHeavySystemRandom(benchmark::State& state) {
    pressKeys(state, SoundDecider::make(heavySettings(), SystemRandomSource()));
}

BENCHMARK(BM_KeyPressDefaults);
BENCHMARK(BM_KeyPressHeavySeeded);
BENCHMARK(BM_KeyPressHeavySystemRandom);

}  // namespace
}  // namespace tappino

BENCHMARK_MAIN();
