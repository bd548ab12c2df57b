// Audio figures: mixer cost per output frame with eight busy voices, the cost of one play() call, the
// time from play() to the audio callback taking the sound in (median and 99th percentile), resident
// memory of the built-in takes (mapped, and once all are played), and the CPU an open, silent SDL
// device costs. Figures that need a device use the one SDL finds or the sound server (run under
// tests/audio/pulse_server.sh run ... for a private PulseAudio server) and are skipped, with a note,
// when none opens. bench_app_audio_stream has the server stream's own figures.
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "app/BuildConfig.h"
#include "app/audio/ClickPlayer.h"
#include "app/audio/PulseAudioOutput.h"
#include "app/audio/SdlAudioOutput.h"
#include "app/system/QtScheduler.h"
#include "core/BuiltInSounds.h"
#include "core/SystemRandomSource.h"

namespace tappino {
namespace {

using Clock = std::chrono::steady_clock;

const std::string soundsFolder = build::buildTreeSoundsDir;

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// First, so that no earlier benchmark has loaded the takes into the process already.
void BM_ResidentMemoryOfAllBuiltInTakes(benchmark::State& state) {
    for (auto _ : state) {
        const double before = residentMegabytes();
        const auto start = Clock::now();
        auto [takes, missing] = ClickPlayer::loadBuiltInTakes(soundsFolder, BuiltInSounds::all());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (takes.empty()) {
            state.SkipWithError("the built-in sounds have not been generated");
            return;
        }
        std::size_t frames = 0, count = 0;
        for (const auto& [id, list] : takes)
            for (const auto& take : list) {
                frames += take->size();
                ++count;
            }
        state.counters["takes"] = static_cast<double>(count);
        state.counters["audio_seconds"] = static_cast<double>(frames) / 44100.0;
        // Takes are mapped: loading adds little; what is played becomes resident.
        state.counters["rss_added_MB"] = residentMegabytes() - before;
        state.counters["load_ms"] = seconds * 1000.0;
        float sum = 0.0f;
        for (const auto& [id, list] : takes)
            for (const auto& take : list)
                for (std::size_t i = 0; i < take->size(); i += 1024)
                    sum += (*take)[i];
        benchmark::DoNotOptimize(sum);
        state.counters["rss_added_all_played_MB"] = residentMegabytes() - before;
        state.counters["rss_total_MB"] = residentMegabytes();
    }
}
BENCHMARK(BM_ResidentMemoryOfAllBuiltInTakes)->Iterations(1)->Unit(benchmark::kMillisecond);

// Rate in thousandths, then the output's rate. 1000 at 44,100 Hz copies samples; every other pair
// resamples, 1000 at 48,000 Hz as every unpitched sound on a usual sink.
void BM_MixerEightBusyVoicesPerFrame(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0)) / 1000.0f;
    std::vector<float> take(4 * 44100);
    std::mt19937 noise(1);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    for (float& x : take)
        x = sample(noise);
    Mixer mixer;
    mixer.setOutputRate(static_cast<int>(state.range(1)));
    std::uint64_t sequence = 0;
    auto fill = [&] {
        for (std::uint32_t v = 0; v < Mixer::voiceCount; ++v) {
            MixCommand c;
            c.sequence = ++sequence;
            c.samples = take.data();
            c.frames = static_cast<std::uint32_t>(take.size());
            c.voice = v;
            c.gain = 0.1f;
            c.rate = rate;
            mixer.enqueue(c);
        }
    };
    fill();
    std::vector<float> out(SdlAudioOutput::periodFrames);
    for (auto _ : state) {
        mixer.render(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        if (mixer.activeVoices() < Mixer::voiceCount)
            fill();
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(out.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerEightBusyVoicesPerFrame)
    ->Args({1000, 44100})
    ->Args({1000, 48000})
    ->Args({1059, 48000})
    ->Args({500, 48000})
    ->Args({2000, 48000})
    ->Args({4000, 48000})
    ->Args({1000, 96000});

// An output that is always running, rendered every millisecond by its own thread like a device.
class ThreadOutput final : public AudioOutput {
  public:
    ~ThreadOutput() override { close(); }
    bool open(Mixer& mixer, std::string&) override {
        m_running = true;
        m_thread = std::thread([this, &mixer] {
            std::vector<float> out(SdlAudioOutput::periodFrames);
            while (m_running) {
                mixer.render(out.data(), out.size());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        return true;
    }
    void close() override {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool isRunning() const override { return m_running; }
    void setDeviceLostHandler(std::function<void()>) override {}

  private:
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

std::unique_ptr<ClickPlayer> makePlayer(std::unique_ptr<AudioOutput> output, Scheduler& scheduler) {
    ClickPlayer::Parts parts;
    parts.soundsFolder = soundsFolder;
    parts.catalog = &BuiltInSounds::all();
    parts.output = std::move(output);
    parts.random = std::make_unique<SystemRandomSource>();
    parts.scheduler = &scheduler;
    return std::make_unique<ClickPlayer>(std::move(parts));
}

// "click" has one take; "thock" has several, so each play also draws a take from the system source.
void BM_Play(benchmark::State& state, const char* sound) {
    QtScheduler scheduler;
    auto player = makePlayer(std::make_unique<ThreadOutput>(), scheduler);
    if (player->builtInTakes().count(sound) == 0) {
        state.SkipWithError("the built-in sounds have not been generated");
        return;
    }
    for (auto _ : state)
        player->play(sound, 0.5, 3.0);
}
BENCHMARK_CAPTURE(BM_Play, click, "click");
BENCHMARK_CAPTURE(BM_Play, thock, "thock");

// What start-up spends on the player (finding the built-in takes, opening the output), and the first
// play of a sound, which opens its takes.
void BM_PlayerStartAndFirstPlay(benchmark::State& state) {
    QtScheduler scheduler;
    double firstPlaySeconds = 0;
    for (auto _ : state) {
        auto player = makePlayer(std::make_unique<ThreadOutput>(), scheduler);
        const auto start = Clock::now();
        player->play("thock", 0.5, 0.0);
        firstPlaySeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["first_play_us"] = firstPlaySeconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerStartAndFirstPlay)->Unit(benchmark::kMillisecond);

// From play() to the audio callback taking the sound in, at random phases of the period: through SDL
// (a callback every period) and through the server's stream (woken by the play itself).
template <typename Output>
void BM_PlayToCallback(benchmark::State& state) {
    QtScheduler scheduler;
    auto player = makePlayer(std::make_unique<Output>(), scheduler);
    if (!player->isDeviceOpen()) {
        state.SkipWithError("no audio device opens here");
        return;
    }
    std::mt19937 phase(2);
    std::uniform_int_distribution<int> waitMicroseconds(2000, 9000);
    std::vector<double> latencies;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(phase)));
        const std::uint64_t before = player->mixer().consumedSequence();
        state.ResumeTiming();
        const auto start = Clock::now();
        player->play("click", 0.01, 0.0);
        while (player->mixer().consumedSequence() == before &&
               Clock::now() - start < std::chrono::seconds(1)) {
        }
        latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    if constexpr (std::is_same_v<Output, SdlAudioOutput>)
        state.counters["period_us"] = 1e6 * SdlAudioOutput::periodFrames / 44100.0;
}
BENCHMARK_TEMPLATE(BM_PlayToCallback, SdlAudioOutput)->Iterations(400)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PlayToCallback, PulseAudioOutput)->Iterations(400)->UseRealTime();

double cpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The whole process over a few seconds with the device open and nothing playing.
void BM_IdleOpenDevice(benchmark::State& state) {
    SdlAudioOutput output;
    Mixer mixer;
    std::string error;
    if (!output.open(mixer, error)) {
        state.SkipWithError(("no audio device opens here: " + error).c_str());
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        getrusage(RUSAGE_SELF, &after);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["cpu_percent_of_core"] = 100.0 * (cpuSeconds(after) - cpuSeconds(before)) / wall;
        state.counters["context_switches_per_s"] =
            static_cast<double>(after.ru_nvcsw + after.ru_nivcsw - before.ru_nvcsw - before.ru_nivcsw) / wall;
    }
    output.close();
}
BENCHMARK(BM_IdleOpenDevice)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tappino

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
