// Switching the settings window to the General, English and Japanese tabs, offscreen: the first
// switch builds the page; later switches only show it again. Each switch runs the queued layout and
// paint events, as the window would before the user sees the page.
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SettingsWindowOpener.h"

#include <QApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tappino;

// The model over the tests' fakes; never run as a test.
class BenchModel final : public test::ModelFixture {
  public:
    BenchModel() { make(); }
    void TestBody() override {}
    AppModel& get() { return *model; }
};

constexpr SettingsTab measuredTabs[] = {SettingsTab::general, SettingsTab::english, SettingsTab::japanese};

void switchTo(SettingsWindow& window, SettingsTab tab) {
    window.tabButton(tab)->setChecked(true);
    QApplication::processEvents();
}

// Away to another built tab and back: the figure is the cost of the switch back.
void BM_SwitchAgain(benchmark::State& state) {
    const SettingsTab tab = measuredTabs[state.range(0)];
    const SettingsTab other = tab == SettingsTab::general ? SettingsTab::inputSources : SettingsTab::general;
    BenchModel model;
    test::ScriptedDialogs dialogs;
    SettingsWindowOpener opener(TabContext{model.get(), dialogs});
    opener.open();
    SettingsWindow& window = *opener.window();
    switchTo(window, tab);
    for (auto _ : state) {
        state.PauseTiming();
        switchTo(window, other);
        state.ResumeTiming();
        switchTo(window, tab);
    }
}

// The first switch to the tab in a newly opened window, page built included.
void BM_SwitchFirstTime(benchmark::State& state) {
    const SettingsTab tab = measuredTabs[state.range(0)];
    const SettingsTab start = tab == SettingsTab::general ? SettingsTab::inputSources : SettingsTab::general;
    BenchModel model;
    test::ScriptedDialogs dialogs;
    for (auto _ : state) {
        state.PauseTiming();
        model.get().setSettingsTab(start);
        auto opener = std::make_unique<SettingsWindowOpener>(TabContext{model.get(), dialogs});
        opener->open();
        QApplication::processEvents();
        state.ResumeTiming();
        switchTo(*opener->window(), tab);
        state.PauseTiming();
        opener.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// 0 General, 1 English, 2 Japanese.
BENCHMARK(BM_SwitchFirstTime)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchAgain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
