/*
 * Tests how SessionKind detects Wayland and X11 from the environment and when it chooses to force
 * the xcb platform. Each case runs under a scoped Environment that sets or unsets
 * XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY and QT_QPA_PLATFORM and restores them afterwards.
 * preferXcbOnWayland also receives a made-up argv, and the test checks whether it wrote xcb into
 * QT_QPA_PLATFORM.
 */
#include "app/platform/linux/SessionKind.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <vector>

namespace tappino {
namespace {

// Sets the variables for one case and puts the old values back.
class Environment {
  public:
    // A null value unsets the variable. The old value and whether it was set are saved first, so
    // the destructor can tell an empty variable from an absent one.
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    // Each saved variable is put back, and those that were absent before are unset again.
    ~Environment() {
        for (const Saved& s : m_saved) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

  private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

TEST(SessionKindTest, WaylandIsTheSessionTypeOrANamedWaylandDisplayAndXcbIsChosenOnlyWhereItHelps) {
    struct Case {
        const char* name;
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        const char* platform;
        std::vector<const char*> arguments;
        bool wayland;
        bool x11;
        bool choosesXcb;
    };
    // xcb is chosen only when the session is Wayland, an X display exists for XWayland, and
    // neither QT_QPA_PLATFORM nor a -platform argument names a platform. In every other case
    // QT_QPA_PLATFORM must keep the case's value.
    const Case cases[] = {
        {"X11 session", "x11", nullptr, ":0", nullptr, {}, false, true, false},
        {"Wayland with XWayland", "wayland", "wayland-0", ":1", nullptr, {}, true, false, true},
        {"only a Wayland display named", nullptr, "wayland-0", ":1", nullptr, {}, true, false, true},
        {"only the session type", "wayland", nullptr, ":1", nullptr, {}, true, false, true},
        {"Wayland without XWayland", "wayland", "wayland-0", nullptr, nullptr, {}, true, false, false},
        {"the user chose a platform", "wayland", "wayland-0", ":1", "wayland", {}, true, false, false},
        {"chosen on the command line",
         "wayland",
         "wayland-0",
         ":1",
         nullptr,
         {"-platform", "wayland"},
         true,
         false,
         false},
        {"no display at all", "tty", nullptr, nullptr, nullptr, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment env{{"XDG_SESSION_TYPE", c.sessionType},
                        {"WAYLAND_DISPLAY", c.waylandDisplay},
                        {"DISPLAY", c.display},
                        {"QT_QPA_PLATFORM", c.platform}};
        // argv[0] is the program name. The const_casts are needed because the call takes char**
        // while the literals are const.
        std::vector<char*> argv{const_cast<char*>("tappino")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(SessionKind::isWayland(), c.wayland);
        EXPECT_EQ(SessionKind::isX11(), c.x11);
        EXPECT_EQ(SessionKind::preferXcbOnWayland(static_cast<int>(argv.size()), argv.data()), c.choosesXcb);
        // When xcb is not chosen the variable equals the case's platform. A null platform gives an
        // empty QByteArray, the same as qgetenv returns for an unset variable.
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.choosesXcb ? QByteArray("xcb") : QByteArray(c.platform));
    }
}

}  // namespace
}  // namespace tappino
