// The sound server's stream: how often the process wakes and what it costs while idle (corked) and
// while typing, underruns while typing, and the time from play() on a corked stream to the first write
// of the sound. Needs a PulseAudio server (tests/audio/pulse_server.sh run ...); skipped otherwise.
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/BuildConfig.h"
#include "app/audio/ClickPlayer.h"
#include "app/audio/PulseAudioOutput.h"
#include "app/system/QtScheduler.h"
#include "core/BuiltInSounds.h"
#include "core/SystemRandomSource.h"

namespace tappino {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Usage {
    double cpuSeconds = 0;
    double switches = 0;
};

Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
            static_cast<double>(u.ru_nvcsw + u.ru_nivcsw)};
}

// A player on the server's stream over the built-in sounds; the output stays reachable for its figures.
struct StreamPlayer {
    QtScheduler scheduler;
    PulseAudioOutput* output = nullptr;
    std::unique_ptr<ClickPlayer> player;

    StreamPlayer() {
        auto owned = std::make_unique<PulseAudioOutput>();
        output = owned.get();
        ClickPlayer::Parts parts;
        parts.soundsFolder = build::buildTreeSoundsDir;
        parts.catalog = &BuiltInSounds::all();
        parts.output = std::move(owned);
        parts.random = std::make_unique<SystemRandomSource>();
        parts.scheduler = &scheduler;
        player = std::make_unique<ClickPlayer>(std::move(parts));
    }
    bool usable(benchmark::State& state) {
        if (player->isDeviceOpen())
            return true;
        state.SkipWithError("no sound server answers here");
        return false;
    }
    // Until the stream rests after the last sound (or is corked, with `corked`).
    bool waitStill(bool corked, std::chrono::milliseconds limit) {
        const auto still = [&] { return output->isCorked() || (!corked && output->isResting()); };
        const auto end = Clock::now() + limit;
        while (!still() && Clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return still();
    }
};

void measure(benchmark::State& state, const Usage& before, Clock::time_point start) {
    const Usage after = usage();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["cpu_percent_of_core"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
    state.counters["wakeups_per_s"] = (after.switches - before.switches) / wall;
}

// Corked and silent: every thread of the process, for five seconds.
void BM_StreamIdle(benchmark::State& state) {
    StreamPlayer s;
    if (!s.usable(state))
        return;
    for (auto _ : state) {
        const Usage before = usage();
        const auto start = Clock::now();
        std::this_thread::sleep_for(5s);
        measure(state, before, start);
    }
}
BENCHMARK(BM_StreamIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Eight keys a second (jittered) for six seconds, each the default click or a longer thock.
void BM_StreamWhileTyping(benchmark::State& state, const char* sound) {
    StreamPlayer s;
    if (!s.usable(state))
        return;
    std::mt19937 jitter(3);
    std::uniform_int_distribution<int> gap(80, 170);
    for (auto _ : state) {
        const std::uint64_t underrunsBefore = s.output->underruns();
        const Usage before = usage();
        const auto start = Clock::now();
        while (Clock::now() - start < 6s) {
            s.player->play(sound, 0.5, 0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(jitter)));
        }
        measure(state, before, start);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["underruns_per_s"] =
            static_cast<double>(s.output->underruns() - underrunsBefore) / wall;
    }
}
BENCHMARK_CAPTURE(BM_StreamWhileTyping, click, "click")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StreamWhileTyping, thock, "thock")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// From play() on a resting (or corked) stream to the sound's first block handed to the server.
void BM_StreamStartToFirstWrite(benchmark::State& state, bool corked) {
    StreamPlayer s;
    if (!s.usable(state))
        return;
    std::vector<double> latencies;
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.waitStill(corked, 3s)) {
            state.SkipWithError("the stream did not come to rest after the sound");
            return;
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        const auto startNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        s.player->play("click", 0.01, 0.0);
        while (s.output->lastStartWriteNanoseconds() < startNs && Clock::now() - start < 1s) {
        }
        latencies.push_back(static_cast<double>(s.output->lastStartWriteNanoseconds() - startNs) / 1000.0);
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}
BENCHMARK_CAPTURE(BM_StreamStartToFirstWrite, resting, false)->Iterations(40)->UseRealTime();
BENCHMARK_CAPTURE(BM_StreamStartToFirstWrite, corked, true)->Iterations(20)->UseRealTime();

}  // namespace
}  // namespace tappino

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
