// Switching the settings window to the pitch-and-scale and special-keys tabs: the first switch builds
// the page, a later one only shows it. Offscreen, over the model with the tests' fakes.
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tappino;

// The fixture's model, outside a test.
class BenchModel final : public test::ModelFixture {
  public:
    // The model is made at construction, so get() can dereference it at once.
    BenchModel() { make(); }
    AppModel& get() { return *model; }
    void TestBody() override {}
};

// Members are destroyed in reverse order, so the window goes before the dialogs and the model it
// was given.
struct Screen {
    BenchModel model;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<SettingsWindow> window;

    void open() {
        // Every open starts on the general tab, so the measured tab has not yet been shown in this
        // window.
        model.get().setSettingsTab(SettingsTab::general);
        window = std::make_unique<SettingsWindow>(TabContext{model.get(), dialogs});
        // With delete-on-close off, the unique_ptr stays the only owner of the window.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // Lets the events from show run before any timing starts.
        QApplication::processEvents();
    }
    void switchTo(SettingsTab tab) {
        // Switches through the model's tab setting, and processEvents runs the queued work inside
        // the caller's timing.
        model.get().setSettingsTab(tab);
        QApplication::processEvents();
    }
};

// Each iteration opens a fresh window untimed, so the timed switch is always the first to that
// tab.
void firstSwitch(benchmark::State& state, SettingsTab tab) {
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.open();
        state.ResumeTiming();
        screen.switchTo(tab);
        state.PauseTiming();
        screen.window.reset();
        state.ResumeTiming();
    }
}

// The window opens once, and the first switch happens before timing. Each iteration returns to
// general untimed, so only later switches are measured.
void laterSwitch(benchmark::State& state, SettingsTab tab) {
    Screen screen;
    screen.open();
    screen.switchTo(tab);
    for (auto _ : state) {
        state.PauseTiming();
        screen.switchTo(SettingsTab::general);
        state.ResumeTiming();
        screen.switchTo(tab);
    }
}

BENCHMARK_CAPTURE(firstSwitch, pitchScale, SettingsTab::pitchScale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(laterSwitch, pitchScale, SettingsTab::pitchScale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstSwitch, specialKeys, SettingsTab::specialKeys)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(laterSwitch, specialKeys, SettingsTab::specialKeys)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is made, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
