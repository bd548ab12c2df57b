// Costs of bringing sounds in: previewing and importing a sound-set archive of 200 short sounds,
// and importing 50 one-second mp3 files. Peak memory is reported as the process's peak resident
// size so far; run one benchmark alone (--benchmark_filter) to see its own peak.
#include "app/library/ArchiveReader.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/SoundImporter.h"
#include "app/library/SoundSetArchive.h"
#include "app/platform/Defaults.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace tappino;
namespace fs = std::filesystem;

// Used both to build the archive and as the divisor of the per_sound counters, so changing it
// rescales those figures in step.
constexpr int archiveSounds = 200;
constexpr int mp3Files = 50;

// Settings kept in a map; one is made inside each import pass, so records written by an earlier
// pass never reach the next one.
class MemoryDefaults final : public Defaults {
  public:
    QVariant value(std::string_view key) const override {
        const auto it = m_values.find(std::string(key));
        // An absent key reads as a null QVariant.
        return it == m_values.end() ? QVariant() : it->second;
    }
    bool setValue(std::string_view key, const QVariant& value) override {
        m_values[std::string(key)] = value;
        return true;
    }
    // Reports whether the key was there, since erase returns the count removed (0 or 1).
    bool remove(std::string_view key) override { return m_values.erase(std::string(key)) != 0; }
    bool contains(std::string_view key) const override { return m_values.count(std::string(key)) != 0; }

  private:
    std::map<std::string, QVariant> m_values;
};

// ru_maxrss only ever rises, so each benchmark reports the larger of its own peak and every
// earlier benchmark's peak in this process.
double peakRssMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The command's output is discarded; only a zero exit status counts as success.
bool shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Fixtures made once per process in a private folder, removed at exit.
struct Fixtures {
    std::string root;
    std::string archive;
    std::vector<std::string> mp3s;

    Fixtures() {
        // mkdtemp fills in the trailing XXXXXX in place, so it needs this writable copy rather
        // than a temporary.
        std::string tmpl = (fs::temp_directory_path() / "tappino-bench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        makeArchive();
        makeMp3s();
    }
    ~Fixtures() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void makeArchive() {
        const std::string set = root + "/set";
        fs::create_directories(set + "/sounds");
        nlohmann::json sounds = nlohmann::json::array();
        nlohmann::json variants = nlohmann::json::array();
        for (int i = 0; i < archiveSounds; ++i) {
            const std::string name = "s" + std::to_string(i) + ".wav";
            // 4410 frames at 44,100 Hz is 0.1 s. The multiplier 1 + i % 7 gives seven tones; for
            // example, i = 9 gives 3, so the phase advances 0.15 rad per frame. The 0.4 amplitude
            // stays inside the 16-bit range.
            std::vector<float> samples(4410);  // 0.1 s
            for (std::size_t f = 0; f < samples.size(); ++f)
                samples[f] = static_cast<float>(0.4 * std::sin(0.05 * static_cast<double>(f) * (1 + i % 7)));
            SF_INFO info{};
            info.samplerate = 44100;
            info.channels = 1;
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            SNDFILE* file = sf_open((set + "/sounds/" + name).c_str(), SFM_WRITE, &info);
            sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
            sf_close(file);
            // Every sound's id also goes into englishVariants, so the import has a setting that
            // refers to all 200 sounds.
            const std::string id = "custom:old-" + std::to_string(i);
            sounds.push_back({{"id", id},
                              {"name", "Sound " + std::to_string(i)},
                              {"file", "sounds/" + name},
                              {"gain", 1.0},
                              {"pitch", 0}});
            variants.push_back(id);
        }
        const nlohmann::json manifest{{"formatVersion", 1},
                                      {"name", "Bench"},
                                      {"settings", {{"englishVariants", variants}}},
                                      {"sounds", sounds}};
        std::ofstream(set + "/manifest.json") << manifest.dump();
        archive = root + "/bench.tappinoset";
        // Zipping from inside the set folder puts manifest.json and sounds/ at the archive root;
        // -X leaves out extra file attributes.
        shell("cd '" + set + "' && zip -q -r -X '" + archive + "' .");
    }

    void makeMp3s() {
        const std::string first = root + "/mp3/t00.mp3";
        fs::create_directories(root + "/mp3");
        shell(
            "ffmpeg -nostdin -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -ac 2 -b:a 128k '" +
            first + "'");
        mp3s.push_back(first);
        // The other 49 files are byte copies of the first, named t01 to t49 by %02d, so ffmpeg
        // runs only once.
        for (int i = 1; i < mp3Files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/mp3/t%02d.mp3", i);
            fs::copy_file(first, root + name);
            mp3s.push_back(root + name);
        }
    }
};

// A function-local static: built by the first benchmark that asks for it, and destroyed at exit,
// which removes the whole folder.
const Fixtures& fixtures() {
    static const Fixtures f;
    return f;
}

void BM_PreviewArchive200Sounds(benchmark::State& state) {
    const auto& fx = fixtures();
    for (auto _ : state) {
        auto result = SoundSetArchive::preview(fx.archive);
        auto* preview = std::get_if<SoundSetPreview>(&result);
        if (!preview) {
            state.SkipWithError(std::get<SoundSetImportError>(result).message().c_str());
            return;
        }
        benchmark::DoNotOptimize(preview->totalSeconds);
        // Each preview unpacks into its own work directory; removing it every pass keeps the temp
        // folder from filling up.
        ArchiveReader::removeWorkDirectory(preview->workDirectory);
    }
    // An iteration-invariant rate, inverted, gives time per sound: a 40 ms pass over 200 sounds
    // shows 0.2 ms.
    state.counters["per_sound"] = benchmark::Counter(
        archiveSounds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_PreviewArchive200Sounds)->Unit(benchmark::kMillisecond)->UseRealTime();

// Preview, conversion of every sound and the records: the whole import of one archive.
void BM_ImportArchive200Sounds(benchmark::State& state) {
    const auto& fx = fixtures();
    const std::string folder = fx.root + "/imported";
    for (auto _ : state) {
        MemoryDefaults defaults;
        // The store writes into the same folder on every pass, and that folder is emptied at the
        // end of each pass.
        CustomSoundStore store(defaults, folder);
        auto result = SoundSetArchive::preview(fx.archive);
        auto* preview = std::get_if<SoundSetPreview>(&result);
        if (!preview) {
            state.SkipWithError(std::get<SoundSetImportError>(result).message().c_str());
            return;
        }
        // Conversion writes the sounds into the folder; finishImport then records them in the
        // store using both the converted result and the preview.
        auto converted = SoundSetArchive::convertSounds(*preview, folder);
        if (!std::holds_alternative<SoundSetArchive::ConvertedPreview>(converted)) {
            state.SkipWithError("import failed");
            return;
        }
        auto set = SoundSetArchive::finishImport(std::get<SoundSetArchive::ConvertedPreview>(converted),
                                                 *preview, store);
        benchmark::DoNotOptimize(set);
        // Clean-up is kept out of the timing, and it ensures the next pass converts into an empty
        // folder.
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(folder, ec);
        state.ResumeTiming();
    }
    state.counters["per_sound"] = benchmark::Counter(
        archiveSounds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_ImportArchive200Sounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportMp3Files50(benchmark::State& state) {
    const auto& fx = fixtures();
    const std::string folder = fx.root + "/mp3-imported";
    for (auto _ : state) {
        // All 50 files are converted in one call; a short count means at least one failed, and the
        // figure would no longer be per file.
        auto batch = SoundImporter::convert(fx.mp3s, folder);
        if (batch.converted.size() != fx.mp3s.size()) {
            state.SkipWithError("an mp3 file did not convert");
            return;
        }
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(folder, ec);
        state.ResumeTiming();
    }
    state.counters["per_file"] = benchmark::Counter(
        mp3Files, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_ImportMp3Files50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
