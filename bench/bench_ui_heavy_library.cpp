// A user who keeps 1,000 own sounds and 100 or 500 saved sets (the argument): the start of the model
// and the start up to the tray, an input-source switch with the menu open to changes, the settings
// window's open and tab switches, and how late keys sound on the key thread while the main thread
// switches tabs every 200 ms. Offscreen, over the test fakes.
#include "app/library/SoundSetStore.h"
#include "app/system/KeyThread.h"
#include "core/SystemRandomSource.h"
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/entry/AppDelegate.h"
#include "ui/menu/MenuContent.h"
#include "ui/menu/TrayIcon.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include "UiBenchSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using namespace tappino;
using bench::residentMegabytes;
using bench::settle;
using Clock = std::chrono::steady_clock;

constexpr int ownSounds = 1000;
// A keen user's library, and a collector's.
const std::vector<std::int64_t> savedSetCounts = {100, 500};

// Stores the library and the sets before the model reads them.
void fill(FakeDefaults& defaults, int savedSets) {
    SystemRandomSource random;
    CustomSoundLibrary library;
    for (int i = 0; i < ownSounds; ++i) {
        const std::string id = CustomSound::makeID(Uuid::random(random));
        library.sounds.push_back(
            CustomSound::make(id, "自分の音 " + std::to_string(i), id.substr(7) + ".caf", 1.0, 0.2, i % 5));
    }
    defaults.setData(CustomSoundStore::defaultsKey, library.encode()->dump());
    SoundSetStore sets(defaults);
    for (int i = 0; i < savedSets; ++i) {
        DeciderSettings s;
        s.englishSound = library.sounds[static_cast<std::size_t>(i)].id();
        s.englishVolume = 0.3 + (i % 7) * 0.1;
        sets.add("セット " + std::to_string(i), s.normalized());
    }
}

class HeavyModel final : public test::ModelFixture {
  public:
    explicit HeavyModel(int savedSets) { fill(defaults, savedSets); }
    void TestBody() override {}
    AppModel& get() { return *model; }
    AppModel& build() { return make(); }
    test::FakeInputSource& source() { return input; }
    using ModelFixture::defaults;
    using ModelFixture::keyPlayer;
    using ModelFixture::keys;
    using ModelFixture::keySource;
    using ModelFixture::model;
    using ModelFixture::postToKeyThread;
};

int sets(const benchmark::State& state, std::size_t argument = 0) {
    return static_cast<int>(state.range(argument));
}

void BM_HeavyModelStart(benchmark::State& state) {
    HeavyModel fixture(sets(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(&fixture.build());
}
BENCHMARK(BM_HeavyModelStart)->ArgsProduct({savedSetCounts})->Unit(benchmark::kMillisecond);

// What the program does before it says it runs: the model read from the stores, the tray's menu
// built with every set, and the start's look over the stores.
void BM_HeavyStartToTray(benchmark::State& state) {
    HeavyModel fixture(sets(state));
    test::ScriptedDialogs dialogs;
    for (auto _ : state) {
        AppModel& model = fixture.build();
        auto tray = std::make_unique<TrayIcon>(model);
        auto delegate = std::make_unique<AppDelegate>(AppDelegate::Parts{.model = model,
                                                                         .dialogs = dialogs,
                                                                         .quit = [] {},
                                                                         .makeWelcomeWindow = nullptr,
                                                                         .makeSettingsWindow = nullptr});
        delegate->start();
        settle();
        state.PauseTiming();
        delegate.reset();
        tray.reset();
        fixture.model.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeavyStartToTray)->ArgsProduct({savedSetCounts})->Unit(benchmark::kMillisecond);

// The main thread's work for one switch, with the tray menu listening as in the program.
void BM_HeavyInputSourceSwitch(benchmark::State& state) {
    HeavyModel fixture(sets(state));
    AppModel& model = fixture.build();
    MenuContent menu(model);
    bool english = false;
    for (auto _ : state) {
        english = !english;
        fixture.source().source =
            english ? InputSourceInfo{"xkb:us", "English (US)"} : InputSourceInfo{"ibus:anthy", "Anthy"};
        fixture.source().announce();
    }
}
BENCHMARK(BM_HeavyInputSourceSwitch)->ArgsProduct({savedSetCounts})->Unit(benchmark::kMicrosecond);

// A settings change: the current set is worked out again and the menu ticks every set.
void BM_HeavySettingsChange(benchmark::State& state) {
    HeavyModel fixture(sets(state));
    AppModel& model = fixture.build();
    MenuContent menu(model);
    DeciderSettings s = model.settings().current();
    int step = 0;
    for (auto _ : state) {
        s.englishVolume = 0.2 + (++step % 50) * 0.01;
        model.settings().set(s);
    }
}
BENCHMARK(BM_HeavySettingsChange)->ArgsProduct({savedSetCounts})->Unit(benchmark::kMicrosecond);

void BM_HeavyOpenSettingsWindow(benchmark::State& state) {
    HeavyModel fixture(sets(state));
    AppModel& model = fixture.build();
    test::ScriptedDialogs dialogs;
    for (auto _ : state) {
        auto* window = new SettingsWindow(TabContext{model, dialogs});
        window->show();
        settle();
        state.PauseTiming();
        delete window;
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeavyOpenSettingsWindow)->ArgsProduct({savedSetCounts})->Unit(benchmark::kMillisecond);

// The tab's number first, then the number of sets.
void BM_HeavySwitchTab(benchmark::State& state) {
    HeavyModel fixture(sets(state, 1));
    AppModel& model = fixture.build();
    test::ScriptedDialogs dialogs;
    const auto tab = static_cast<SettingsTab>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        model.status().setSettingsTab(tab == SettingsTab::general ? SettingsTab::english
                                                                  : SettingsTab::general);
        auto* window = new SettingsWindow(TabContext{model, dialogs});
        window->show();
        settle();
        state.ResumeTiming();
        window->tabButton(tab)->click();
        settle();
        state.PauseTiming();
        delete window;
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeavySwitchTab)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), savedSetCounts})
    ->Unit(benchmark::kMillisecond);

// Plays on the key thread and notes how long after its key-down each sound was handed over.
class LatencyPlayer final : public AppModelPlayer {
  public:
    void play(const std::string&, double, double) override {
        const std::lock_guard lock(mutex);
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - keyDown).count());
    }
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>&) override {}
    void setPaused(bool) override {}
    std::mutex mutex;
    Clock::time_point keyDown;
    std::vector<double> latencies;
};

// Keys every 50 ms for six seconds while the main thread opens tabs every 200 ms.
void reportKeysWhileTabsSwitch(int savedSets) {
    HeavyModel fixture(savedSets);
    LatencyPlayer player;
    KeyThread thread(fixture.keys);
    fixture.keySource = &thread;
    fixture.keyPlayer = &player;
    fixture.postToKeyThread = [&thread](std::function<void()> work) { thread.post(std::move(work)); };
    fixture.source().source = {"xkb:us", "English (US)"};
    DeciderSettings s;
    s.playMode = PlayMode::always;
    fixture.defaults.setData("deciderSettings", test::settingsText(s));
    AppModel& model = fixture.build();
    test::ScriptedDialogs dialogs;
    auto* window = new SettingsWindow(TabContext{model, dialogs});
    window->show();

    std::atomic<bool> typing{true};
    int sent = 0;
    std::thread typist([&] {
        while (typing) {
            thread.post([&, n = sent] {
                {
                    const std::lock_guard lock(player.mutex);
                    player.keyDown = Clock::now();
                }
                fixture.keys.press(0x00, 1000.0 + n * 0.05);
            });
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto end = Clock::now() + std::chrono::seconds(6);
    int tab = 0;
    while (Clock::now() < end) {
        window->tabButton(static_cast<SettingsTab>(tab++ % 9))->click();
        settle();
        std::this_thread::sleep_until(Clock::now() + std::chrono::milliseconds(200));
    }
    typing = false;
    typist.join();
    thread.runBlocking([] {});
    delete window;
    fixture.model.reset();

    std::vector<double> l = player.latencies;
    std::sort(l.begin(), l.end());
    auto at = [&](double q) {
        return l.empty() ? 0.0 : l[static_cast<std::size_t>(q * static_cast<double>(l.size() - 1))];
    };
    std::printf(
        "keys while tabs switch (1,000 own sounds, %d sets): %zu of %d keys sounded; key-down to "
        "player median %.3f ms, p99 %.3f ms, max %.3f ms\n",
        savedSets, l.size(), sent, at(0.5), at(0.99), l.empty() ? 0.0 : l.back());
}

}  // namespace

int main(int argc, char** argv) {
    tappino::bench::preferOffscreen();
    QApplication app(argc, argv);
    tappino::bench::quietPlatformNotices();
    for (const std::int64_t count : savedSetCounts)
        reportKeysWhileTabsSwitch(static_cast<int>(count));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
