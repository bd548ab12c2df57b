// Costs of the settings work: the per-key scale step, and the settings comparisons, reads and
// writes that run on every settings change.
#include "core/DeciderSettings.h"
#include "core/Json.h"
#include "core/ScaleEngine.h"
#include "core/SeededRandomSource.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tappino;

// Builds settings busier than the defaults so that comparing, resolving and encoding have more to
// walk. It sets three English variants, two special keys, a scale, a margin bell and 48 per-key
// sounds with a base.
DeciderSettings busySettings() {
    DeciderSettings s;
    s.japaneseSound = "thock";
    s.englishVariants = {"pop", "tick", "custom:5f0c3a2e-0000-4000-8000-000000000001"};
    s.specialKeys[SpecialKey::returnKey] = SpecialKeySound{"enterThunk", 0.6, KeyScope::both, 0};
    s.specialKeys[SpecialKey::space] = SpecialKeySound{"spaceThock", 0.5, KeyScope::englishOnly, -2};
    s.englishScale = ScaleSettings{true, ScaleKind::pentatonic, 7, 3, ScaleMotion::upDown};
    s.marginBell = MarginBell{"bell", 72};
    // Codes 0 to 47 get note0 to note47. BM_SettingsNormalizedResolved adds the same names to its
    // available set.
    for (std::uint16_t code = 0; code < 48; ++code)
        s.keySounds[code] = "note" + std::to_string(code);
    s.keySoundsBase = "piano";
    return s;
}

void BM_ScaleNextOffset(benchmark::State& state) {
    // DenseRange(0, 3) passes four arguments, and each is cast to a ScaleMotion. The label at the
    // end names the motion, so results can be told apart.
    const auto motion = static_cast<ScaleMotion>(state.range(0));
    const ScaleSettings settings{true, ScaleKind::chromatic, 0, 3, motion};
    // walk lives outside the loop, so each timed call continues from the state the previous calls
    // left.
    ScaleState walk;
    // A fixed seed of 1 gives random motions the same draws on every run.
    SeededRandomSource random(1);
    std::uint16_t key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScaleEngine::nextOffset(settings, walk, key, random));
        // Key codes cycle through 0 to 49, so after 49 the next call sees 0 again.
        key = static_cast<std::uint16_t>((key + 1) % 50);
    }
    state.SetLabel(std::string(scaleMotionRawValue(motion)));
}
BENCHMARK(BM_ScaleNextOffset)->DenseRange(0, 3);

void BM_SettingsIsEqual(benchmark::State& state) {
    auto a = busySettings();
    // With argument 1, a gains one more variant. Argument 0 leaves every variant ASCII.
    if (state.range(0) != 0)
        a.englishVariants.push_back("caf\xC3\xA9");
    // b starts as a field-by-field copy of a. With argument 0 nothing changes it afterwards.
    auto b = a;
    if (state.range(0) != 0)
        b.englishVariants.back() = "cafe\xCC\x81";
    for (auto _ : state)
        benchmark::DoNotOptimize(a.isEqual(b));
    state.SetLabel(state.range(0) != 0 ? "one decomposed text" : "ASCII texts");
}
BENCHMARK(BM_SettingsIsEqual)->Arg(0)->Arg(1);

void BM_SettingsNormalizedResolved(benchmark::State& state) {
    const auto s = busySettings();
    // available holds each plain sound name busySettings uses, plus click and accent. The custom:
    // variant is not in it.
    std::set<std::string> available{"click",      "accent",     "pop",  "tick", "thock",
                                    "enterThunk", "spaceThock", "bell", "piano"};
    for (std::uint16_t code = 0; code < 48; ++code)
        available.insert("note" + std::to_string(code));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.resolved(available).normalized());
}
BENCHMARK(BM_SettingsNormalizedResolved);

void BM_SettingsWrite(benchmark::State& state) {
    const auto s = busySettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(dumpJson(*s.encode()));
}
BENCHMARK(BM_SettingsWrite);

void BM_SettingsRead(benchmark::State& state) {
    // The text is made once before the loop, so only parsing and decoding are timed. Throughput is
    // counted over its length.
    const std::string text = dumpJson(*busySettings().encode());
    for (auto _ : state)
        benchmark::DoNotOptimize(DeciderSettings::makeFromDecoder(*parseJson(text)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SettingsRead);

// A manifest-sized hostile text: a megabyte of nesting is refused by the depth scan before parsing.
void BM_ParseDeepMegabyte(benchmark::State& state) {
    // 524,288 opening brackets followed by as many closing ones give 1,048,576 bytes nested
    // 524,288 deep.
    const std::string text = std::string(512 * 1024, '[') + std::string(512 * 1024, ']');
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseDeepMegabyte);

// The same size of ordinary data, where the depth scan runs over the whole text before parsing.
void BM_ParseFlatMegabyte(benchmark::State& state) {
    std::string text = "[";
    // Records are appended until the text reaches at least 1 MiB. Each record holds brackets
    // inside a string value.
    while (text.size() < 1024 * 1024)
        text += "{\"sound\":\"a[b]\",\"n\":12345},";
    // The trailing 0 follows the last comma, and the bracket closes the array.
    text += "0]";
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseFlatMegabyte);

}  // namespace

BENCHMARK_MAIN();
