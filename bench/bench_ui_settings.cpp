// Opening the settings window, switching to each of its tabs, and the memory it holds: resident size
// before, while open and after closing, over repeated opens; and the sets tab with 100 and 500 saved
// sets. Runs offscreen with the real model over the test fakes; figures are wall time per open and per
// switch.
#include "app/library/SoundSetStore.h"
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/entry/AppDelegate.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/widgets/SoundPicker.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include "UiBenchSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace {

using namespace tappino;
using bench::residentMegabytes;
using bench::settle;

// Opens the window as the program does (made on open, deleted on close) and raises an open one.
class Opener {
  public:
    explicit Opener(TabContext context) : m_context(context) {}
    ~Opener() { delete m_window.data(); }
    void open() {
        if (!m_window)
            m_window = new SettingsWindow(m_context);
        m_window->show();
    }
    SettingsWindow* window() const { return m_window; }

  private:
    TabContext m_context;
    QPointer<SettingsWindow> m_window;
};

// The model over fakes, outside of a test run, with a number of saved sets.
class BenchModel final : public test::ModelFixture {
  public:
    explicit BenchModel(int savedSets = 0) {
        SoundSetStore sets(defaults);
        DeciderSettings settings;
        for (int i = 0; i < savedSets; ++i) {
            settings.englishVolume = 0.3 + (i % 7) * 0.1;
            sets.add("セット " + std::to_string(i), settings.normalized());
        }
        make();
    }
    void TestBody() override {}
    AppModel& get() { return *model; }
};

void BM_OpenSettingsWindow(benchmark::State& state) {
    BenchModel model;
    test::ScriptedDialogs dialogs;
    Opener opener(TabContext{model.get(), dialogs});
    for (auto _ : state) {
        opener.open();
        settle();
        state.PauseTiming();
        opener.window()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSettingsWindow)->Unit(benchmark::kMillisecond);

void BM_SwitchTab(benchmark::State& state) {
    BenchModel model;
    test::ScriptedDialogs dialogs;
    Opener opener(TabContext{model.get(), dialogs});
    const auto tab = static_cast<SettingsTab>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        model.get().status().setSettingsTab(tab == SettingsTab::general ? SettingsTab::english
                                                                        : SettingsTab::general);
        opener.open();
        settle();
        state.ResumeTiming();
        opener.window()->tabButton(tab)->click();
        settle();
        state.PauseTiming();
        opener.window()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchTab)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// To the sets tab, built on this first switch, with the given number of saved sets.
void BM_SwitchToSetsTab(benchmark::State& state) {
    BenchModel model(static_cast<int>(state.range(0)));
    test::ScriptedDialogs dialogs;
    Opener opener(TabContext{model.get(), dialogs});
    for (auto _ : state) {
        state.PauseTiming();
        model.get().status().setSettingsTab(SettingsTab::general);
        opener.open();
        settle();
        state.ResumeTiming();
        opener.window()->tabButton(SettingsTab::sets)->click();
        opener.window()->repaint();
        settle();
        state.PauseTiming();
        opener.window()->close();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchToSetsTab)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// A settings change with the sets tab open: the current set is worked out again and the list marks it.
void BM_SettingsChangeOnSetsTab(benchmark::State& state) {
    BenchModel model(static_cast<int>(state.range(0)));
    test::ScriptedDialogs dialogs;
    model.get().status().setSettingsTab(SettingsTab::sets);
    Opener opener(TabContext{model.get(), dialogs});
    opener.open();
    settle();
    DeciderSettings s = model.get().settings().current();
    int step = 0;
    for (auto _ : state) {
        s.englishVolume = 0.2 + (++step % 50) * 0.01;
        model.get().settings().set(s);
        opener.window()->repaint();
    }
}
BENCHMARK(BM_SettingsChangeOnSetsTab)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The heaviest shared control: every built-in sound in one pop-up.
void BM_BuildSoundPicker(benchmark::State& state) {
    std::vector<CustomSound> none;
    std::optional<std::string> selected = "click";
    for (auto _ : state) {
        SoundPicker picker(QStringLiteral("音"), {[&] { return selected; }, [](const auto&) {}}, true,
                           [&]() -> const std::vector<CustomSound>& { return none; });
        benchmark::DoNotOptimize(picker.comboBox()->count());
    }
}
BENCHMARK(BM_BuildSoundPicker)->Unit(benchmark::kMillisecond);

double threadCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Resident memory with every tab of the window built, and after closing, over 20 opens; and the time of
// the first open of the run, which also loads what later ones find ready (style, fonts, icons), beside
// the second: wall time and the main thread's CPU time, which a busy machine disturbs less.
void reportMemory() {
    BenchModel model;
    test::ScriptedDialogs dialogs;
    Opener opener(TabContext{model.get(), dialogs});
    settle();
    const double before = residentMegabytes();
    double open = 0;
    double afterFirst = 0;
    double keptFirst = 0;
    double wall[2] = {};
    double cpu[2] = {};
    for (int round = 0; round < 20; ++round) {
        // As the program does before it makes the window.
        noteResidentFilePages();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMilliseconds();
        opener.open();
        settle();
        if (round < 2) {
            wall[round] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            cpu[round] = threadCpuMilliseconds() - cpuBefore;
        }
        for (int tab = 0; tab < 9; ++tab)
            opener.window()->tabButton(static_cast<SettingsTab>(tab))->click();
        settle();
        open = residentMegabytes();
        opener.window()->close();
        settle();
        if (round == 0)
            keptFirst = residentMegabytes();
        // As the program does once the window is gone.
        giveBackFreedMemory();
        if (round == 0)
            afterFirst = residentMegabytes();
    }
    const double after = residentMegabytes();
    // The first open also loads what every later window shares (fonts, style, icons); the growth over
    // the later opens is what the window itself leaves behind.
    std::printf(
        "settings window memory: %.1f MB before, %.1f MB open with all tabs, %.1f MB after the first "
        "close (%.1f MB before memory is given back), %.1f MB after 20 (%+.1f MB over the last 19)\n",
        before, open, afterFirst, keptFirst, after, after - afterFirst);
    std::printf(
        "settings window: first open of the run %.1f ms (CPU %.1f ms), second %.1f ms (CPU %.1f ms)\n",
        wall[0], cpu[0], wall[1], cpu[1]);
}

// The window opened on the sets tab with the given number of saved sets: time and resident size.
void reportSetsTab(int savedSets) {
    BenchModel model(savedSets);
    test::ScriptedDialogs dialogs;
    model.get().status().setSettingsTab(SettingsTab::sets);
    Opener opener(TabContext{model.get(), dialogs});
    settle();
    const double before = residentMegabytes();
    const auto start = std::chrono::steady_clock::now();
    opener.open();
    opener.window()->repaint();
    settle();
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("window opened on the sets tab with %d saved sets in %.0f ms, %+.1f MB resident\n", savedSets,
                openMs, residentMegabytes() - before);
}

}  // namespace

int main(int argc, char** argv) {
    tappino::bench::preferOffscreen();
    QApplication app(argc, argv);
    tappino::bench::quietPlatformNotices();
    // First, while nothing else has grown the heap or loaded what the window needs.
    reportMemory();
    for (int sets : {0, 100, 500})
        reportSetsTab(sets);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
