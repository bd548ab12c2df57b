// Opening the sounds and sets tabs, and switching to them in the settings window, offscreen.
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/SetsTab.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SoundsTab.h"
#include "ui/settings/TabContext.h"

#include <QApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace tappino::test {
namespace {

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
BENCHMARK(BM_OpenSoundsTab)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_OpenSetsTab(benchmark::State& state) {
    openTab<SetsTab>(state);
}
BENCHMARK(BM_OpenSetsTab)->Arg(0)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_SwitchToSoundsTab)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SwitchToSetsTab(benchmark::State& state) {
    switchTo(state, SettingsTab::sets);
}
BENCHMARK(BM_SwitchToSetsTab)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tappino::test

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
