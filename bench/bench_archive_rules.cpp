// Cost of the archive checks on the largest listings the zip reader hands over.
#include "core/Json.h"
#include "core/SoundSetArchiveRules.h"
#include "core/SoundSetManifest.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tappino::ArchiveEntry;
using tappino::DeciderSettings;
using tappino::ManifestSound;
using tappino::SoundSetArchiveRules;
using tappino::SoundSetManifest;

std::string soundPath(int i, bool nonAscii) {
    // The non-ASCII names carry a decomposed accent, so every key goes through NFC and lower-casing.
    return "sounds/" + std::string(nonAscii ? "Cafe\xCC\x81-" : "Sound-") + std::to_string(i) + ".caf";
}

// Manifest, folder and the given number of sound files: 200 passes, 214 makes the full 216-entry listing
// that the reader may pass on, which is refused only after the last entry.
std::vector<ArchiveEntry> listing(int soundCount, bool nonAscii) {
    std::vector<ArchiveEntry> entries{{"manifest.json", 40'000, false, false}, {"sounds/", 0, true, false}};
    for (int i = 0; i < soundCount; ++i)
        entries.push_back({soundPath(i, nonAscii), 400'000, false, false});
    return entries;
}

SoundSetManifest maximalManifest(bool nonAscii) {
    std::vector<ManifestSound> sounds;
    for (int i = 0; i < 200; ++i) {
        sounds.push_back(ManifestSound::make("custom:" + std::to_string(i), std::string(100, 'n'),
                                             soundPath(i, nonAscii), 1.0, 0));
    }
    return SoundSetManifest::make(1, "Set", DeciderSettings::defaults(), std::move(sounds));
}

void BM_ValidateEntries(benchmark::State& state) {
    const auto entries = listing(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundSetArchiveRules::validateEntries(entries));
    state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_ValidateEntries)
    ->ArgNames({"sounds", "nonAscii"})
    ->Args({200, 0})
    ->Args({214, 0})
    ->Args({200, 1})
    ->Args({214, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ValidateManifest(benchmark::State& state) {
    const bool nonAscii = state.range(0) != 0;
    const auto entries = listing(200, nonAscii);
    const auto manifest = maximalManifest(nonAscii);
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundSetArchiveRules::validateManifest(manifest, entries));
}
BENCHMARK(BM_ValidateManifest)->ArgName("nonAscii")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DecodeMaximalManifest(benchmark::State& state) {
    const std::string text = tappino::dumpJson(*maximalManifest(false).encode());
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundSetManifest::fromData(text));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DecodeMaximalManifest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
