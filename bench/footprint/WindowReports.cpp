// The settings window as bench_footprint meets it: asked for by a second start, its tabs visited by
// keyboard and closed; the resident memory around it and the time until it shows.
#include "app/library/CustomSoundFile.h"
#include "app/library/CustomSoundStore.h"
#include "app/platform/linux/QSettingsDefaults.h"
#include "core/CustomSound.h"
#include "core/CustomSoundLibrary.h"
#include "core/SystemRandomSource.h"

#include "footprint/Footprint.h"

#include <X11/keysym.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tappino::footprint {

Window waitForNewWindow(const Process& program, const std::vector<Window>& before, Clock::time_point end,
                        const std::function<void()>& poll) {
    while (Clock::now() < end) {
        poll();
        for (const Window w : desktop->windowsOf(program.pid())) {
            if (std::find(before.begin(), before.end(), w) == before.end() && desktop->viewable(w))
                return w;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return None;
}

// Waits until the program has no window listed any more.
void waitUntilGone(const Process& program) {
    for (int i = 0; i < 200 && !desktop->windowsOf(program.pid()).empty(); ++i)
        pause(0.01);
}

namespace {

// Stores `count` own sounds of 0.2 s each, files and library, as the program keeps them.
void fillOwnSounds(const Profile& profile, int count) {
    profile.environment();
    QSettingsDefaults defaults(QSettingsDefaults::standardFilePath());
    const fs::path folder = CustomSoundStore::defaultDirectory();
    fs::create_directories(folder);
    SystemRandomSource random;
    std::vector<float> samples(8820);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3F * static_cast<float>((i / 50) % 2) - 0.15F;
    CustomSoundLibrary library;
    for (int i = 0; i < count; ++i) {
        const std::string id = CustomSound::makeID(Uuid::random(random));
        const std::string file = id.substr(7) + ".caf";
        if (!writeCustomSoundFile((folder / file).string(), samples))
            std::fprintf(stderr, "could not write %s\n", (folder / file).c_str());
        library.sounds.push_back(
            CustomSound::make(id, "自分の音 " + std::to_string(i), file, 1.0, 0.2, i % 5));
    }
    defaults.setData(CustomSoundStore::defaultsKey, library.encode()->dump());
}

struct Resident {
    double total = 0;
    double anonymous = 0;
};

struct WindowFigures {
    Resident idle;
    Resident open;
    Resident closed;
    Resident closedAgain;
    int tabsVisited = 0;
    double firstMs = 0;
    double againMs = 0;
};

Resident resident(const Process& program) {
    return {program.residentMegabytes(), program.anonymousMegabytes()};
}

struct Asked {
    Window window = None;
    // From the second start to the window shown, and to the end of the second start.
    double shownMs = 0;
    double handedOverMs = 0;
};

// The settings window asked for by a second start: the window and the time from that start until the
// window manager listed it and showed it, or nothing when none came within ten seconds.
std::optional<Asked> askForWindow(const Process& program, const Profile& profile) {
    const auto before = desktop->windowsOf(program.pid());
    const auto start = Clock::now();
    auto since = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    Process second(options.program, profile);
    Asked asked;
    asked.window = waitForNewWindow(program, before, start + std::chrono::seconds(10), [&] {
        if (asked.handedOverMs == 0 && second.ended())
            asked.handedOverMs = since();
    });
    asked.shownMs = since();
    second.join();
    if (asked.handedOverMs == 0)
        asked.handedOverMs = since();
    if (asked.window == None)
        return std::nullopt;
    return asked;
}

struct Visit {
    Resident open;
    Resident closed;
    double shownMs = 0;
};

// The settings window asked for by a second start, its nine tabs visited, closed; the resident size
// open and closed and the time to the window, or nothing when no window came.
std::optional<Visit> openVisitClose(const Process& program, const Profile& profile, int& tabsVisited) {
    const auto asked = askForWindow(program, profile);
    if (!asked)
        return std::nullopt;
    const Window window = asked->window;
    pause(1);
    // The first tab's button has the focus; the arrows move the selection along the row.
    std::string title = desktop->title(window);
    tabsVisited = 1;
    for (int tab = 1; tab < 9; ++tab) {
        desktop->key(XK_Right);
        for (int i = 0; i < 50 && desktop->title(window) == title; ++i)
            pause(0.05);
        if (desktop->title(window) != title)
            ++tabsVisited;
        title = desktop->title(window);
    }
    pause(1);
    const Resident open = resident(program);
    desktop->close(window);
    // Past the program's pause before it gives memory back.
    pause(3);
    return Visit{open, resident(program), asked->shownMs};
}

// Idle, then the window opened and closed twice.
std::optional<WindowFigures> measureWindow(const Profile& profile) {
    Process program(options.program, profile);
    if (!desktop->waitForDock(std::chrono::seconds(30)))
        return std::nullopt;
    pause(options.idleSeconds);
    WindowFigures figures;
    figures.idle = resident(program);
    const auto first = openVisitClose(program, profile, figures.tabsVisited);
    int tabsAgain = 0;
    const auto again = first ? openVisitClose(program, profile, tabsAgain) : std::nullopt;
    if (!again)
        return std::nullopt;
    figures.open = first->open;
    figures.closed = first->closed;
    figures.firstMs = first->shownMs;
    figures.closedAgain = again->closed;
    figures.againMs = again->shownMs;
    program.end();
    return figures;
}

}  // namespace

// The time from a second start to the settings window shown, for the first window of a run and a
// later one (the window closed in between), median over `options.starts` runs of the program.
void reportWindowTimes() {
    const Profile profile = makeProfile(scratch, "program-window");
    std::vector<double> first;
    std::vector<double> later;
    std::vector<double> handedOver;
    // The running program's own part: from the end of the second start to the window shown.
    std::vector<double> firstAfter;
    std::vector<double> laterAfter;
    for (int run = 0; run < options.starts; ++run) {
        Process program(options.program, profile);
        if (!desktop->waitForDock(std::chrono::seconds(30)))
            break;
        // Past the work the program does after its icon shows.
        pause(2);
        for (int round = 0; round < 3; ++round) {
            const auto asked = askForWindow(program, profile);
            if (!asked)
                break;
            (round == 0 ? first : later).push_back(asked->shownMs);
            handedOver.push_back(asked->handedOverMs);
            (round == 0 ? firstAfter : laterAfter).push_back(asked->shownMs - asked->handedOverMs);
            pause(0.5);
            desktop->close(asked->window);
            waitUntilGone(program);
            pause(1);
        }
        program.end();
    }
    if (first.empty()) {
        std::printf("settings window: none came after a second start\n");
        return;
    }
    std::printf(
        "second start to settings window shown, median of %zu runs: first window of a run %.0f ms "
        "(%.0f-%.0f), later ones %.0f ms (%.0f-%.0f); the second start itself ended after %.0f ms, the "
        "window "
        "came %.0f ms (first) and %.0f ms (later) after that\n",
        first.size(), median(first), *std::min_element(first.begin(), first.end()),
        *std::max_element(first.begin(), first.end()), median(later),
        later.empty() ? 0.0 : *std::min_element(later.begin(), later.end()),
        later.empty() ? 0.0 : *std::max_element(later.begin(), later.end()), median(handedOver),
        median(firstAfter), median(laterAfter));
}

void reportMemory() {
    {
        const Profile profile = makeProfile(scratch, "floor-memory");
        Process floor(options.floor, profile);
        if (desktop->waitForDock(std::chrono::seconds(20))) {
            pause(options.idleSeconds);
            std::printf("floor: %.1f MB resident after %.0f s idle\n", floor.residentMegabytes(),
                        options.idleSeconds);
        }
    }
    const Profile plain = makeProfile(scratch, "program-memory");
    const Profile many = makeProfile(scratch, "program-sounds");
    fillOwnSounds(many, options.sounds);
    for (const auto& [profile, label] : {std::pair{&plain, std::string("no own sounds")},
                                         std::pair{&many, std::to_string(options.sounds) + " own sounds"}}) {
        const auto figures = measureWindow(*profile);
        if (!figures) {
            std::printf("program, %s: no tray icon or no settings window\n", label.c_str());
            continue;
        }
        const WindowFigures& f = *figures;
        std::printf(
            "program, %s: %.1f MB resident after %.0f s idle; settings window open, %d of 9 tabs visited: "
            "%.1f MB "
            "(%+.1f); closed: %.1f MB (%+.1f over idle, anonymous memory %+.1f); opened and closed again: "
            "%.1f "
            "MB (%+.1f); window shown %.0f ms after a second start, %.0f ms the second time\n",
            label.c_str(), f.idle.total, options.idleSeconds, f.tabsVisited, f.open.total,
            f.open.total - f.idle.total, f.closed.total, f.closed.total - f.idle.total,
            f.closed.anonymous - f.idle.anonymous, f.closedAgain.total, f.closedAgain.total - f.idle.total,
            f.firstMs, f.againMs);
    }
}

}  // namespace tappino::footprint
