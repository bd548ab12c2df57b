// The program's start-up and memory measured from outside, as a user meets them, beside a bare Qt tray
// program (bench/floor) started the same way on the same machine in the same run:
//   - start to tray icon: from the start of the process to its request to dock its icon in the tray,
//     and the CPU time it had used by then (median over the starts);
//   - resident memory after an idle time; after the settings window was opened (a second start asks
//     for it), its nine tabs visited by keyboard and the window closed; the same with 1,000 own sounds;
//   - from a second start (which asks the running program for its settings window) to the window shown,
//     for the first window of a run and later ones;
//   - from a click on the settings item of the panel's menu to the window shown, first and later: the
//     path most users take. For this part only the benchmark is also the panel's status item watcher
//     on the session bus, so the program shows its item with the exported menu, which the benchmark
//     reads and clicks as a panel does.
// The benchmark is the tray itself (it owns the X tray selection and takes the dock requests), so the
// display must have no other tray and the session bus no other status item watcher; it also needs a
// sound server.
// bench/footprint.sh starts all of them headless:
//
//   bash bench/footprint.sh BUILD_DIR [benchmark flags]
//   bench_footprint --program=PATH --floor=PATH [--idle=SECONDS] [--sounds=N] [--starts=N] [--memory=0]
//                   [--windows=0] [--menu=0] [benchmark flags]
// The parts are in bench/footprint/. Qt's headers come before Xlib's, whose macros (KeyPress, None)
// would rename Qt's own.
#include <QCoreApplication>

#include "footprint/Footprint.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace tappino::footprint {

Options options;
Desktop* desktop = nullptr;
fs::path scratch;

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

namespace {

struct Start {
    double seconds;
    double cpuSeconds;
};
std::map<std::string, std::vector<Start>> starts;

// Start to the tray icon's dock request, and the CPU used until then.
void BM_StartToTrayIcon(benchmark::State& state, const std::string* path, const char* profileName) {
    const Profile profile = makeProfile(scratch, profileName);
    // A first start makes the stored state a later start finds.
    {
        Process first(*path, profile);
        if (!desktop->waitForDock(std::chrono::seconds(20))) {
            state.SkipWithError("no dock request from the first start");
            return;
        }
        pause(1);
    }
    double cpuTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Process process(*path, profile);
        const auto docked = desktop->waitForDock(std::chrono::seconds(20));
        if (!docked) {
            state.SkipWithError("no dock request");
            return;
        }
        const double seconds = std::chrono::duration<double>(*docked - start).count();
        const double cpu = process.cpuSeconds();
        state.SetIterationTime(seconds);
        cpuTotal += cpu;
        starts[*path].push_back({seconds, cpu});
        process.end();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0, benchmark::Counter::kAvgIterations);
}

void reportStarts() {
    auto figures = [](const std::string& path) {
        std::vector<double> times;
        std::vector<double> cpu;
        for (const Start& s : starts[path]) {
            times.push_back(s.seconds * 1000.0);
            cpu.push_back(s.cpuSeconds);
        }
        return std::pair{median(times), median(cpu)};
    };
    const auto [floorMs, floorCpu] = figures(options.floor);
    const auto [programMs, programCpu] = figures(options.program);
    std::printf(
        "start to tray icon, median of %d: floor %.0f ms (CPU %.2f s), program %.0f ms (CPU %.2f s) = %.2f x "
        "the "
        "floor\n",
        options.starts, floorMs, floorCpu, programMs, programCpu, floorMs > 0 ? programMs / floorMs : 0.0);
}

bool takeOption(const char* argument, const char* name, std::string& value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0)
        return false;
    value = argument + length;
    return true;
}

}  // namespace

}  // namespace tappino::footprint

int main(int argc, char** argv) {
    using namespace tappino::footprint;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (takeOption(argv[i], "--program=", options.program) ||
            takeOption(argv[i], "--floor=", options.floor))
            continue;
        if (takeOption(argv[i], "--idle=", value))
            options.idleSeconds = std::stod(value);
        else if (takeOption(argv[i], "--memory=", value))
            options.memory = value != "0";
        else if (takeOption(argv[i], "--windows=", value))
            options.windows = value != "0";
        else if (takeOption(argv[i], "--menu=", value))
            options.menu = value != "0";
        else if (takeOption(argv[i], "--starts=", value))
            options.starts = std::stoi(value);
        else if (takeOption(argv[i], "--sounds=", value))
            options.sounds = std::stoi(value);
        else
            rest.push_back(argv[i]);
    }
    if (options.program.empty() || options.floor.empty()) {
        std::fprintf(stderr, "usage: bench_footprint --program=PATH --floor=PATH (see bench/footprint.sh)\n");
        return 2;
    }
    Desktop x;
    if (!x || !x.becomeTray()) {
        std::fprintf(stderr, "bench_footprint: needs an X display without a tray (bench/footprint.sh)\n");
        return 1;
    }
    desktop = &x;
    // The stores' code reads the folders through Qt.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    char folder[] = "/tmp/tappino-footprint.XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    scratch = folder;

    if (options.memory)
        reportMemory();
    if (options.windows)
        reportWindowTimes();
    if (options.menu)
        reportMenuWindowTimes();
    for (const auto& [name, path, profile] :
         {std::tuple{"BM_StartToTrayIcon/floor", &options.floor, "floor-start"},
          std::tuple{"BM_StartToTrayIcon/program", &options.program, "program-start"}})
        benchmark::RegisterBenchmark(name, BM_StartToTrayIcon, path, profile)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(options.starts);
    int benchArgc = static_cast<int>(rest.size());
    benchmark::Initialize(&benchArgc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportStarts();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
