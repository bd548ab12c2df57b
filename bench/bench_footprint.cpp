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
#include "app/library/CustomSoundFile.h"
#include "app/library/CustomSoundStore.h"
#include "app/platform/linux/DBusMenuExporter.h"
#include "app/platform/linux/QSettingsDefaults.h"
#include "core/CustomSound.h"
#include "core/CustomSoundLibrary.h"
#include "core/SystemRandomSource.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace tappino;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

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
Options options;

// A home of its own for each kind of start: settings, data and cache folders.
struct Profile {
    fs::path root;
    void environment() const {
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    }
};

Profile makeProfile(const fs::path& base, const std::string& name) {
    Profile profile{base / name};
    for (const char* folder : {"config", "data", "cache"})
        fs::create_directories(profile.root / folder);
    return profile;
}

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

// The X side: the tray that takes dock requests, the program's windows and typed keys.
class Desktop {
  public:
    Desktop() : m_display(XOpenDisplay(nullptr)) {
        // A window listed a moment ago may be gone when its properties are read: not a fault here.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Desktop() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    explicit operator bool() const { return m_display != nullptr; }

    // Owns the tray selection of the default screen and announces it, as a panel's tray does.
    bool becomeTray() {
        const int screen = DefaultScreen(m_display);
        const Window root = RootWindow(m_display, screen);
        const Atom selection = atom(("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str());
        if (XGetSelectionOwner(m_display, selection) != None)
            return false;
        m_tray = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        long orientation = 0;
        XChangeProperty(m_display, m_tray, atom("_NET_SYSTEM_TRAY_ORIENTATION"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&orientation), 1);
        long visual = static_cast<long>(XVisualIDFromVisual(DefaultVisual(m_display, screen)));
        XChangeProperty(m_display, m_tray, atom("_NET_SYSTEM_TRAY_VISUAL"), XA_VISUALID, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&visual), 1);
        XSetSelectionOwner(m_display, selection, m_tray, CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = root;
        manager.xclient.message_type = atom("MANAGER");
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = static_cast<long>(selection);
        manager.xclient.data.l[2] = static_cast<long>(m_tray);
        XSendEvent(m_display, root, False, StructureNotifyMask, &manager);
        XSync(m_display, False);
        m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        return XGetSelectionOwner(m_display, selection) == m_tray;
    }

    // The time the next dock request arrived, or nothing when none came in time.
    std::optional<Clock::time_point> waitForDock(Clock::duration timeout) {
        const auto end = Clock::now() + timeout;
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ClientMessage && event.xclient.message_type == m_opcode &&
                    event.xclient.data.l[1] == 0)
                    return Clock::now();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long>(left, 50)));
        }
    }

    // Forgets the events that came so far (dock requests of programs already gone).
    void forgetEvents() {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // The managed top-level windows of a process, by the window manager's client list.
    std::vector<Window> windowsOf(pid_t pid) {
        std::vector<Window> found;
        for (const long window : cardinals(DefaultRootWindow(m_display), "_NET_CLIENT_LIST", XA_WINDOW)) {
            const auto owner = cardinals(static_cast<Window>(window), "_NET_WM_PID", XA_CARDINAL);
            if (!owner.empty() && owner.front() == pid)
                found.push_back(static_cast<Window>(window));
        }
        return found;
    }

    // Mapped by the window manager (the frame it made is on screen).
    bool viewable(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    std::string title(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(m_display, window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"),
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            text.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return text;
    }

    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        XSync(m_display, False);
    }

    // What the window manager's close button sends.
    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

  private:
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    std::vector<long> cardinals(Window window, const char* name, Atom type) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 4096, False, type, &actual, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (format == 32) {
                const auto* longs = reinterpret_cast<const long*>(data);
                values.assign(longs, longs + count);
            }
            XFree(data);
        }
        return values;
    }

    Display* m_display;
    Window m_tray = None;
    Atom m_opcode = None;
};

Desktop* desktop = nullptr;

// One started program, in its own process group, ended by its pid.
class Process {
  public:
    Process(const std::string& path, const Profile& profile) {
        const std::string log = (profile.root / "output.log").string();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            profile.environment();
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Process() { end(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }

    // Asks it to quit as the session's end does, and waits.
    void end() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

    // Whether a process that ends by itself has ended; once it has, it is reaped.
    bool ended() {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid <= 0;
    }

    // Waits for a process that ends by itself (a second start handing over).
    void join() {
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    double residentMegabytes() const { return static_cast<double>(statusField("VmRSS:")) / 1024.0; }
    // The part of it that is the process's own (heap, stacks), not pages of files.
    double anonymousMegabytes() const { return static_cast<double>(statusField("RssAnon:")) / 1024.0; }

    // Time on a CPU so far, in seconds, summed over its threads (the scheduler's count in nanoseconds;
    // a thread that has ended is no longer counted).
    double cpuSeconds() const {
        double total = 0;
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(m_pid) + "/task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            double nanoseconds = 0;
            if (schedstat >> nanoseconds)
                total += nanoseconds / 1e9;
        }
        return total;
    }

  private:
    long statusField(const char* name) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(name, 0) == 0)
                return std::strtol(line.c_str() + std::strlen(name), nullptr, 10);
        }
        return 0;
    }

    pid_t m_pid = -1;
};

fs::path scratch;

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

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

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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

// The first window of the program's that the window manager lists and shows and that was not among
// `before`, or None when none came by `end`; `poll` runs between the looks.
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

// Waits until the program has no window listed any more.
void waitUntilGone(const Process& program) {
    for (int i = 0; i < 200 && !desktop->windowsOf(program.pid()).empty(); ++i)
        pause(0.01);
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

// The panel's side of the status item protocol, as much of it as a program needs to show its item:
// the watcher that items register with, which says that a host shows them. It answers on the
// benchmark's event loop and keeps the items registered since it was last emptied.
class PanelWatcher final : public QDBusVirtualObject {
  public:
    struct Item {
        QString service;
        QString path;
    };

    explicit PanelWatcher(QDBusConnection bus) : m_bus(std::move(bus)) {}
    ~PanelWatcher() override { close(); }
    PanelWatcher(const PanelWatcher&) = delete;
    PanelWatcher& operator=(const PanelWatcher&) = delete;

    bool open() {
        m_open = m_bus.registerVirtualObject(path(), this) && m_bus.registerService(service());
        return m_open;
    }
    // Programs started after this fall back to the tray icon.
    void close() {
        if (!m_open)
            return;
        m_bus.unregisterService(service());
        m_bus.unregisterObject(path());
        m_open = false;
    }

    // The items registered since the last `forget`.
    std::vector<Item> items() const {
        const std::lock_guard lock(m_mutex);
        return m_items;
    }
    void forget() {
        const std::lock_guard lock(m_mutex);
        m_items.clear();
    }

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/>"
            "</method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/>"
            "</method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("RegisterStatusNotifierItem") && arguments.size() == 1) {
            // An item names its bus name, or only its object path on the caller's connection.
            const QString name = arguments.front().toString();
            const std::lock_guard lock(m_mutex);
            m_items.push_back(name.startsWith(QLatin1Char('/'))
                                  ? Item{message.service(), name}
                                  : Item{name, QStringLiteral("/StatusNotifierItem")});
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("RegisterStatusNotifierHost"))
            return connection.send(message.createReply());
        if (member == QLatin1String("Get") && arguments.size() == 2) {
            const QVariantMap all = properties();
            const auto it = all.find(arguments.at(1).toString());
            if (it == all.end())
                return false;
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*it))));
        }
        if (member == QLatin1String("GetAll"))
            return connection.send(message.createReply(properties()));
        return false;
    }

  private:
    static QString service() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
    static QString path() { return QStringLiteral("/StatusNotifierWatcher"); }

    QVariantMap properties() const {
        QStringList registered;
        const std::lock_guard lock(m_mutex);
        for (const Item& item : m_items)
            registered.append(item.service + item.path);
        return {{QStringLiteral("RegisteredStatusNotifierItems"), registered},
                {QStringLiteral("IsStatusNotifierHostRegistered"), true},
                {QStringLiteral("ProtocolVersion"), 0}};
    }

    QDBusConnection m_bus;
    bool m_open = false;
    // Qt may answer on its bus thread.
    mutable std::mutex m_mutex;
    std::vector<Item> m_items;
};

// Waits with the benchmark's event loop turning, so that the watcher answers meanwhile.
void pump(double seconds) {
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// An item's menu as a panel finds it: the menu's bus name and path, and the id of the item whose
// label is `label`.
struct MenuEntry {
    QString service;
    QString path;
    int id = 0;
};

std::optional<int> findLabel(const DBusMenuLayoutItem& item, const QString& label) {
    if (item.properties.value(QStringLiteral("label")).toString() == label)
        return item.id;
    for (const DBusMenuLayoutItem& child : item.children) {
        if (const auto id = findLabel(child, label))
            return id;
    }
    return std::nullopt;
}

// What a panel does when the user opens the item's menu: the menu's path from the item, the menu
// brought up to date, its whole layout read and the menu told that it opened.
std::optional<MenuEntry> openMenu(QDBusConnection bus, const PanelWatcher::Item& item, const QString& label) {
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
    QDBusMessage get =
        QDBusMessage::createMethodCall(item.service, item.path, properties, QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusMessage menu = bus.call(get, QDBus::Block, 5000);
    if (menu.type() != QDBusMessage::ReplyMessage || menu.arguments().isEmpty())
        return std::nullopt;
    MenuEntry entry{item.service,
                    menu.arguments().front().value<QDBusVariant>().variant().value<QDBusObjectPath>().path()};
    if (entry.path.isEmpty())
        return std::nullopt;
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface,
                                                              QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    bus.call(aboutToShow, QDBus::Block, 5000);
    QDBusMessage getLayout =
        QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface, QStringLiteral("GetLayout"));
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage layout = bus.call(getLayout, QDBus::Block, 5000);
    if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2)
        return std::nullopt;
    const auto id = findLabel(qdbus_cast<DBusMenuLayoutItem>(layout.arguments().at(1)), label);
    if (!id)
        return std::nullopt;
    entry.id = *id;
    QDBusMessage opened =
        QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface, QStringLiteral("Event"));
    opened << 0 << QStringLiteral("opened") << QVariant::fromValue(QDBusVariant(QString())) << 0U;
    bus.send(opened);
    return entry;
}

// A click on the item, then the menu closing, sent as a panel sends them, without waiting for answers.
void clickItem(QDBusConnection bus, const MenuEntry& entry) {
    const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
    for (const auto& [id, event] :
         {std::pair{entry.id, QStringLiteral("clicked")}, std::pair{0, QStringLiteral("closed")}}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(entry.service, entry.path, menuInterface, QStringLiteral("Event"));
        message << id << event << QVariant::fromValue(QDBusVariant(QString())) << 0U;
        bus.send(message);
    }
}

// The time from a click on the panel menu's settings item to the settings window shown, for the first
// window of a run and later ones, median over `options.starts` runs of the program.
void reportMenuWindowTimes() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    DBusMenuExporter::registerTypes();
    PanelWatcher watcher(bus);
    if (!bus.isConnected() || !watcher.open()) {
        std::printf("settings item of the panel menu: no session bus, or another status item watcher runs\n");
        return;
    }
    const QString label = DBusMenuExporter::label(QStringLiteral("設定…"));
    const Profile profile = makeProfile(scratch, "program-menu");
    std::vector<double> first;
    std::vector<double> later;
    const char* failure = nullptr;
    for (int run = 0; run < options.starts && !failure; ++run) {
        watcher.forget();
        Process program(options.program, profile);
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (watcher.items().empty() && Clock::now() < end)
            pump(0.01);
        if (watcher.items().empty()) {
            failure = "the program registered no status item";
            break;
        }
        // Past the work the program does after its item shows.
        pump(2);
        for (int round = 0; round < 3; ++round) {
            std::optional<MenuEntry> entry;
            for (const PanelWatcher::Item& item : watcher.items()) {
                if ((entry = openMenu(bus, item, label)))
                    break;
            }
            if (!entry) {
                failure = "no settings item in the item's menu";
                break;
            }
            // The user finds the item in the open menu.
            pump(0.3);
            const auto before = desktop->windowsOf(program.pid());
            const auto start = Clock::now();
            clickItem(bus, *entry);
            const Window window = waitForNewWindow(program, before, start + std::chrono::seconds(10),
                                                   [] { QCoreApplication::processEvents(); });
            const double shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (window == None) {
                failure = "no settings window after a click on its item";
                break;
            }
            (round == 0 ? first : later).push_back(shownMs);
            pump(0.5);
            desktop->close(window);
            waitUntilGone(program);
            pump(1);
        }
        program.end();
    }
    watcher.close();
    // The program had no reason to dock an icon in the tray meanwhile; were there any, they are old.
    desktop->forgetEvents();
    if (first.empty()) {
        std::printf("settings item of the panel menu: %s\n", failure ? failure : "no run");
        return;
    }
    std::printf(
        "panel menu's settings item clicked to settings window shown, median of %zu runs: first window "
        "of a run %.0f ms (%.0f-%.0f), later ones %.0f ms (%.0f-%.0f)\n",
        first.size(), median(first), *std::min_element(first.begin(), first.end()),
        *std::max_element(first.begin(), first.end()), median(later),
        later.empty() ? 0.0 : *std::min_element(later.begin(), later.end()),
        later.empty() ? 0.0 : *std::max_element(later.begin(), later.end()));
    if (failure)
        std::printf("settings item of the panel menu: %s\n", failure);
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

bool takeOption(const char* argument, const char* name, std::string& value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0)
        return false;
    value = argument + length;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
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
