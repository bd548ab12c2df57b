// Opening the sounds and sets tabs, and switching to them in the settings window, offscreen; and, with
// many own sounds, the window's open time and the memory it holds. Every screen with a sound list
// should cost the same with 1,000 own sounds as with none.
//
//   bench_ui_sound_tabs [--memory-sounds=N] [benchmark flags]
//
// The memory report runs first, on a fresh heap, for N own sounds (1000 unless given). Under Xvfb with
// QT_QPA_PLATFORM=xcb and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 inside a session bus, the same figures
// include the accessibility bridge.
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/SetsTab.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SoundsTab.h"
#include "ui/settings/TabContext.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include "UiBenchSupport.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace tappino::test {
namespace {

using ::tappino::bench::residentMegabytes;
using ::tappino::bench::settle;

// The model over fakes, with a number of custom sounds in the store.
class BenchModel final : public ModelFixture {
  public:
    explicit BenchModel(int customSounds) {
        nlohmann::json sounds = nlohmann::json::array();
        for (int i = 0; i < customSounds; ++i) {
            const std::string uuid = "00000000-0000-4000-8000-" + std::to_string(100000000000 + i);
            sounds.push_back({{"id", "custom:" + uuid},
                              {"name", "自分の音 " + std::to_string(i)},
                              {"fileName", uuid + ".caf"},
                              {"gain", 1.0},
                              {"duration", 0.4},
                              {"pitch", i % 25 - 12}});
        }
        defaults.setData("customSounds", nlohmann::json{{"sounds", sounds}}.dump());
        make();
    }
    void TestBody() override {}
    TabContext context() { return TabContext{*model, dialogs}; }
    AppModel& get() { return *model; }
    ScriptedDialogs dialogs;
};

// Built, laid out and painted once, as the window shows a tab the first time.
template <typename Tab>
void openTab(benchmark::State& state) {
    BenchModel bench(static_cast<int>(state.range(0)));
    TabContext context = bench.context();
    for (auto _ : state) {
        auto tab = std::make_unique<Tab>(context);
        tab->resize(SettingsWindow::fixedWidth, SettingsWindow::fixedHeight - 80);
        tab->show();
        tab->repaint();
        benchmark::DoNotOptimize(tab.get());
        state.PauseTiming();
        tab.reset();
        state.ResumeTiming();
    }
}

void BM_OpenSoundsTab(benchmark::State& state) {
    openTab<SoundsTab>(state);
}
BENCHMARK(BM_OpenSoundsTab)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same with the built-in list unfolded: 231 rows of a name and 試聴, whatever the own sounds.
void BM_OpenSoundsTabUnfolded(benchmark::State& state) {
    BenchModel bench(static_cast<int>(state.range(0)));
    TabContext context = bench.context();
    for (auto _ : state) {
        auto tab = std::make_unique<SoundsTab>(context);
        tab->resize(SettingsWindow::fixedWidth, SettingsWindow::fixedHeight - 80);
        tab->builtInToggle()->setChecked(true);
        tab->show();
        tab->repaint();
        benchmark::DoNotOptimize(tab.get());
        state.PauseTiming();
        tab.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSoundsTabUnfolded)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpenSetsTab(benchmark::State& state) {
    openTab<SetsTab>(state);
}
BENCHMARK(BM_OpenSetsTab)->Arg(0)->Unit(benchmark::kMillisecond);

// The window made, shown on the given tab and painted, as the menu opens it; deleted after.
void openWindowOn(benchmark::State& state, SettingsTab tab) {
    BenchModel bench(static_cast<int>(state.range(0)));
    bench.get().status().setSettingsTab(tab);
    for (auto _ : state) {
        auto* window = new SettingsWindow(bench.context());
        window->show();
        window->repaint();
        settle();
        state.PauseTiming();
        delete window;
        settle();
        state.ResumeTiming();
    }
}

void BM_OpenWindowOnSoundsTab(benchmark::State& state) {
    openWindowOn(state, SettingsTab::sounds);
}
BENCHMARK(BM_OpenWindowOnSoundsTab)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// The tabs with sound pickers: every picker lists every own sound.
void BM_OpenWindowOnEnglishTab(benchmark::State& state) {
    openWindowOn(state, SettingsTab::english);
}
BENCHMARK(BM_OpenWindowOnEnglishTab)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpenWindowOnSpecialKeysTab(benchmark::State& state) {
    openWindowOn(state, SettingsTab::specialKeys);
}
BENCHMARK(BM_OpenWindowOnSpecialKeysTab)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// From the general tab to the given one in a shown window, painted; the tab already built.
void switchTo(benchmark::State& state, SettingsTab tab) {
    BenchModel bench(static_cast<int>(state.range(0)));
    SettingsWindow window(bench.context());
    window.show();
    window.tabButton(tab)->setChecked(true);
    for (auto _ : state) {
        state.PauseTiming();
        window.tabButton(SettingsTab::general)->setChecked(true);
        window.repaint();
        state.ResumeTiming();
        window.tabButton(tab)->setChecked(true);
        window.repaint();
    }
}

void BM_SwitchToSoundsTab(benchmark::State& state) {
    switchTo(state, SettingsTab::sounds);
}
BENCHMARK(BM_SwitchToSoundsTab)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SwitchToSetsTab(benchmark::State& state) {
    switchTo(state, SettingsTab::sets);
}
BENCHMARK(BM_SwitchToSetsTab)->Arg(0)->Unit(benchmark::kMillisecond);

// Resident memory and open time with the given number of own sounds: the window opened on the Sounds
// tab, then every tab visited (the pickers of 英字, 日本語, 特別キー), then closed.
void reportMemory(int sounds) {
    BenchModel bench(sounds);
    bench.get().status().setSettingsTab(SettingsTab::sounds);
    settle();
    const double before = residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    QPointer<SettingsWindow> window = new SettingsWindow(bench.context());
    window->show();
    window->repaint();
    settle();
    const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double onSounds = residentMegabytes();
    clock.restart();
    for (int tab = 0; tab < 9; ++tab) {
        window->tabButton(static_cast<SettingsTab>(tab))->click();
        window->repaint();
        settle();
    }
    const double visitMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double allTabs = residentMegabytes();
    window->close();
    settle();
    delete window.data();
    settle();
    const double closed = residentMegabytes();
    ::malloc_trim(0);
    const double trimmed = residentMegabytes();
    std::printf(
        "%d own sounds%s: %.1f MB before; window opened on 音 in %.0f ms, %.1f MB (%+.1f); all nine tabs "
        "visited in %.0f ms, %.1f MB (%+.1f); closed %.1f MB (%+.1f), %.1f MB (%+.1f) after malloc_trim\n",
        sounds, QAccessible::isActive() ? " (accessibility bridge active)" : "", before, openMs, onSounds,
        onSounds - before, visitMs, allTabs, allTabs - before, closed, closed - before, trimmed,
        trimmed - before);
    std::fflush(stdout);
}

}  // namespace
}  // namespace tappino::test

int main(int argc, char** argv) {
    tappino::bench::preferOffscreen();
    int memorySounds = 1000;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        constexpr const char* flag = "--memory-sounds=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            memorySounds = std::atoi(argv[i] + std::strlen(flag));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QApplication app(argc, argv);
    tappino::bench::quietPlatformNotices();
    // The bridge connects to the accessibility bus after the start, in the event loop.
    if (!qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // First, while nothing else has grown the heap.
    tappino::test::reportMemory(memorySounds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
