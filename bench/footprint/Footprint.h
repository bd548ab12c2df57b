#pragma once
// What the parts of bench_footprint share: its options, the desktop whose tray it is, its scratch
// folder, the waits for the program's windows and the reports it prints.

#include "footprint/Desktop.h"
#include "footprint/Process.h"

#include <functional>
#include <string>
#include <vector>

namespace tappino::footprint {

struct Options {
    std::string program;
    std::string floor;
    double idleSeconds = 10;
    int sounds = 1000;
    int starts = 15;
    bool memory = true;
    bool windows = true;
    bool menu = true;
};
extern Options options;
extern Desktop* desktop;
extern fs::path scratch;

double median(std::vector<double> values);

// The first window of the program's that the window manager lists and shows and that was not among
// `before`, or None when none came by `end`; `poll` runs between the looks.
Window waitForNewWindow(const Process& program, const std::vector<Window>& before, Clock::time_point end,
                        const std::function<void()>& poll);
// Waits until the program has no window listed any more.
void waitUntilGone(const Process& program);

// Resident memory idle and around the settings window, without and with many own sounds.
void reportMemory();
// From a second start to the settings window shown.
void reportWindowTimes();
// From a click on the settings item of the panel's menu to the settings window shown.
void reportMenuWindowTimes();

}  // namespace tappino::footprint
