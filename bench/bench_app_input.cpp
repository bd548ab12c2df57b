// Costs on the key path: decoding device records, reading the current input source, and the time
// from a key typed through XTest to the key-down handler. Daemon-dependent figures are skipped, with
// a note, when their component is not reachable (tests/input/run-bench.sh starts them all).
#include "app/platform/linux/EvdevDecoder.h"
#include "app/platform/linux/Fcitx5InputSource.h"
#include "app/platform/linux/IBusInputSource.h"
#include "app/platform/linux/KeyTap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tappino {
namespace {

input_event record(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event ev{};
    ev.type = type;
    ev.code = code;
    ev.value = value;
    return ev;
}

// One typed letter as a keyboard reports it: scan code, press, report, scan code, release, report.
void BM_EvdevDecoderPerEvent(benchmark::State& state) {
    int delivered = 0;
    EvdevDecoder decoder([&](std::uint16_t, bool) { ++delivered; }, [](KeyTapState::Keys&) { return false; });
    const input_event frame[] = {record(EV_MSC, MSC_SCAN, 4),   record(EV_KEY, KEY_A, 1),
                                 record(EV_SYN, SYN_REPORT, 0), record(EV_MSC, MSC_SCAN, 4),
                                 record(EV_KEY, KEY_A, 0),      record(EV_SYN, SYN_REPORT, 0)};
    for (auto _ : state)
        decoder.feed(frame, std::size(frame));
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(frame)));
}
BENCHMARK(BM_EvdevDecoderPerEvent);

// What the watcher does per key press while IBus serves: check the connection, copy the cached engine.
void BM_IBusCachedRead(benchmark::State& state) {
    IBusInputSource ibus;
    if (!ibus.connectToDaemon()) {
        state.SkipWithError("skipped: no IBus daemon reachable");
        return;
    }
    for (auto _ : state) {
        bool connected = ibus.isConnected();
        auto info = ibus.current();
        benchmark::DoNotOptimize(connected);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_IBusCachedRead);

void BM_Fcitx5CurrentInputMethodCall(benchmark::State& state) {
    Fcitx5InputSource fcitx5;
    if (!fcitx5.connectToDaemon()) {
        state.SkipWithError("skipped: no Fcitx5 reachable on the session bus");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fcitx5.current());
}
BENCHMARK(BM_Fcitx5CurrentInputMethodCall)->UseRealTime();

// Each iteration types one key through XTest from a second connection and runs the event loop until
// the tap's handler has it; the figures are the median and 99th percentile of those delays.
void BM_XTestToHandler(benchmark::State& state) {
    Display* typist = XOpenDisplay(nullptr);
    KeyTap tap("/nonexistent");
    if (!typist || !tap.start()) {
        if (typist)
            XCloseDisplay(typist);
        state.SkipWithError("skipped: no X display");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point sent;
    Clock::time_point received;
    bool got = false;
    tap.setOnKeyDown([&](std::uint16_t, KeyModifiers, bool, double) {
        received = Clock::now();
        got = true;
    });
    std::vector<double> delays;
    for (auto _ : state) {
        got = false;
        sent = Clock::now();
        XTestFakeKeyEvent(typist, KEY_A + 8, True, 0);
        XFlush(typist);
        QDeadlineTimer deadline(1000);
        while (!got && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (got)
            delays.push_back(std::chrono::duration<double, std::micro>(received - sent).count());
        state.PauseTiming();
        XTestFakeKeyEvent(typist, KEY_A + 8, False, 0);
        XSync(typist, False);
        state.ResumeTiming();
    }
    XCloseDisplay(typist);
    if (delays.empty())
        return;
    std::sort(delays.begin(), delays.end());
    state.counters["median_us"] = delays[delays.size() / 2];
    state.counters["p99_us"] = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
    state.counters["lost"] = static_cast<double>(state.iterations()) - static_cast<double>(delays.size());
}
BENCHMARK(BM_XTestToHandler)->Iterations(500)->UseRealTime();

}  // namespace
}  // namespace tappino

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
