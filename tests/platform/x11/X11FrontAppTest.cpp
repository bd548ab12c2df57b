#include "app/platform/FrontmostAppWatcher.h"
#include "app/platform/linux/X11FrontApp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tappino {
namespace {

// A small X client of its own: one connection, one top-level window with a class and a pid.
class Client {
  public:
    Client(const QByteArray& wmClass, std::uint32_t pid, const QByteArray& gtkId = {}) {
        m_c = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 10, 10, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(wmClass.size()), wmClass.constData());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        if (!gtkId.isEmpty())
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, atom("_GTK_APPLICATION_ID"),
                                atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(gtkId.size()),
                                gtkId.constData());
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
    }
    ~Client() { xcb_disconnect(m_c); }
    std::uint32_t window() const { return m_window; }

  private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    }
    xcb_connection_t* m_c;
    std::uint32_t m_window;
};

bool activate(std::uint32_t window) {
    return QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(window)}) == 0;
}

TEST(X11FrontAppTest, EachActivatedWindowReachesTheWatcherWithItsIdAndPid) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("applications"));
    QFile entry(dir.filePath("applications/org.example.Alpha.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Alpha\nStartupWMClass=AlphaWin\n");
    entry.close();
    DesktopEntries entries({dir.filePath("applications")});

    auto source = X11FrontApp::open(entries);
    ASSERT_NE(source, nullptr);
    FrontmostAppWatcher watcher(*source);
    int changes = 0;
    watcher.setOnChange([&] { ++changes; });
    watcher.start();

    Client alpha(QByteArray("alpha\0AlphaWin\0", 15), 4242);
    Client beta(QByteArray("beta\0BetaWin\0", 13), 4343, "org.example.Beta");
    QTest::qWait(300);  // let the window manager take both windows

    struct Step {
        const Client& client;
        const char* id;
        std::int32_t pid;
    };
    for (const Step& step : {Step{alpha, "org.example.Alpha", 4242}, Step{beta, "org.example.Beta", 4343},
                             Step{alpha, "org.example.Alpha", 4242}}) {
        SCOPED_TRACE(step.id);
        const int before = changes;
        ASSERT_TRUE(activate(step.client.window()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.pid() == step.pid; }, 3000));
        EXPECT_EQ(watcher.bundleID(), QString::fromUtf8(step.id));
        EXPECT_GT(changes, before);
    }
    // A second source reads the same front application without watching.
    EXPECT_EQ(X11FrontApp::open(entries)->current(), (FrontApp{QStringLiteral("org.example.Alpha"), 4242}));
}

TEST(X11FrontAppTest, NoServerGivesNoSource) {
    DesktopEntries entries({});
    EXPECT_EQ(X11FrontApp::open(entries, ":9999"), nullptr);
}

}  // namespace
}  // namespace tappino
