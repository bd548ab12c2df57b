// Run by run-wayland-tests.sh inside a headless weston with XWayland: the program's start on a
// Wayland session, with its own main, since the platform is chosen before the application exists.
#include "app/platform/linux/DesktopEntries.h"
#include "app/platform/linux/EvdevPermission.h"
#include "app/platform/linux/KeyTap.h"
#include "app/platform/linux/SessionKind.h"
#include "app/platform/linux/X11FrontApp.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tappino {
namespace {

bool choseXcb = false;

TEST(WaylandSession, RunsOnXWaylandWhereItIsAvailable) {
    EXPECT_TRUE(SessionKind::isWayland());
    EXPECT_FALSE(SessionKind::isX11());
    EXPECT_TRUE(choseXcb);
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
}

TEST(WaylandSession, ShowsAWindow) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
}

// XWayland's raw keys and active window cover only the XWayland windows: unusable for the session.
TEST(WaylandSession, KeyAccessIsMissingWithoutReadableDevicesAndNoFrontAppIsKnown) {
    QTemporaryDir empty;
    EvdevPermission permission(empty.filePath("dev"), empty.filePath("sys"),
                               [] { return SessionKind::isX11(); });
    EXPECT_FALSE(permission.check());
    KeyTap tap{empty.filePath("dev").toStdString()};
    EXPECT_FALSE(tap.start());

    DesktopEntries entries({});
    EXPECT_EQ(X11FrontApp::open(entries), nullptr);
}

}  // namespace
}  // namespace tappino

int main(int argc, char** argv) {
    tappino::choseXcb = tappino::SessionKind::preferXcbOnWayland(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
