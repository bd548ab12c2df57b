#include "app/platform/linux/X11Compositor.h"
#include "platform/x11/X11Client.h"
#include "support/FakeScheduler.h"
#include "ui/edge/EdgePanel.h"
#include "ui/edge/ScreenEdgeFlash.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace tappino {
namespace {

QString activeWindow() {
    QProcess p;
    p.start("xdotool", {"getactivewindow"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QImage screenshot(const QString& name) {
    const QString dir = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    EXPECT_EQ(QProcess::execute("import", {"-window", "root", path}), 0);
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

TEST(X11FlashTest, FrameOnTheScreenEdgesLetsClicksThroughAndTakesNoFocus) {
    using namespace std::chrono_literals;
    Client below(QByteArray("below\0Below\0", 12), 777, {}, 800, 600);
    ASSERT_TRUE(activate(below.window()));
    const QString before = QString::number(below.window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == before; }, windowWaitMs));
    below.receivedClick();
    EXPECT_FALSE(X11Compositor::isRunning());  // openbox alone does not composite

    // The frame's time is the test's: it holds until the test moves the clock, however slow the
    // screenshots are.
    FakeScheduler scheduler;
    ScreenEdgeFlash flash(scheduler, &X11Compositor::isRunning);
    flash.flash(false);
    const QColor orange(255, 149, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&flash.ensurePanel(), windowWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screenshot("flash.png").pixelColor(0, 300) == orange; }, windowWaitMs))
        << "the frame never showed";

    const QImage shot = screenshot("flash.png");
    for (const QPoint p : {QPoint(0, 300), QPoint(5, 300), QPoint(400, 0), QPoint(400, 5), QPoint(799, 300),
                           QPoint(794, 300), QPoint(400, 599), QPoint(400, 594)})
        EXPECT_EQ(shot.pixelColor(p), orange) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(6, 300), QPoint(400, 6), QPoint(793, 300), QPoint(400, 300)})
        EXPECT_NE(shot.pixelColor(p), orange) << p.x() << "," << p.y();  // the window below shows

    // A click on the frame reaches the window below, which stays the active one.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "2", "250", "click", "1"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.receivedClick(); }, windowWaitMs));
    EXPECT_EQ(activeWindow(), before);

    // Without a compositor the frame holds for 0.6 s and then goes.
    scheduler.advance(599ms);
    EXPECT_TRUE(flash.ensurePanel().isVisible());
    scheduler.advance(1ms);
    EXPECT_FALSE(flash.ensurePanel().isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenshot("flash-after.png").pixelColor(2, 300) != orange; },
                                windowWaitMs));
}

// The answer is asked of the X server at most once in a while, not at every flash, and a
// compositor that starts later is still seen.
TEST(X11CompositorTest, TheAnswerIsKeptForAWhileThenAskedAgain) {
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now() + 1h;  // clear of any earlier answer
    ASSERT_FALSE(X11Compositor::isRunningAt(start));

    // A compositor takes the selection from a connection of its own.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(c, owner, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // done on the server

    EXPECT_FALSE(X11Compositor::isRunningAt(start + 1s)) << "the kept answer, without asking";
    EXPECT_TRUE(X11Compositor::isRunningAt(start + X11Compositor::recheckAfter)) << "asked again";
    xcb_disconnect(c);  // the compositor ends
    EXPECT_TRUE(X11Compositor::isRunningAt(start + X11Compositor::recheckAfter + 1s));
    // Asked again each time, until the server has seen the compositor's connection close.
    auto later = start + 2 * X11Compositor::recheckAfter;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            later += X11Compositor::recheckAfter;
            return !X11Compositor::isRunningAt(later);
        },
        windowWaitMs));
}

}  // namespace
}  // namespace tappino
