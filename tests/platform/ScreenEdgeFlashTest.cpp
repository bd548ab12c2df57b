/*
 * Checks the orange frame that flashes around the screen edge: first EdgePanel's drawing,
 * input-shaping mask and window flags, then ScreenEdgeFlash's timing. FakeScheduler supplies
 * virtual time for the hiding, while the opacity fade runs on the real Qt event loop and is
 * awaited with qWaitFor. A flash creates its single panel on demand through ensurePanel, shows it
 * at full opacity, and hides it after a hold that only the latest flash's timer may end.
 */
#include "support/FakeScheduler.h"
#include "ui/edge/EdgePanel.h"
#include "ui/edge/ScreenEdgeFlash.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace tappino {
namespace {

using namespace std::chrono_literals;

// On a 200x100 panel the band covers columns 0 to 5 and 194 to 199, and rows 0 to 5 and 94 to 99.
// The probes sit on both sides of each inner edge: x=5 is orange and x=6 is transparent.
TEST(EdgePanelTest, DrawsASixPixelOrangeBandAndIsShapedToIt) {
    EdgePanel panel;
    panel.setGeometry(0, 0, 200, 100);
    const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor orange(255, 149, 0);
    for (const QPoint p :
         {QPoint(0, 0), QPoint(5, 50), QPoint(100, 5), QPoint(194, 50), QPoint(100, 94), QPoint(199, 99)})
        EXPECT_EQ(image.pixelColor(p), orange) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(6, 50), QPoint(100, 6), QPoint(193, 50), QPoint(100, 50)})
        EXPECT_EQ(image.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();

    // The mask follows the band. The transparent centre (100,50) is also outside the window's
    // shape.
    EXPECT_TRUE(panel.mask().contains(QPoint(2, 50)));
    EXPECT_FALSE(panel.mask().contains(QPoint(6, 50)));
    EXPECT_FALSE(panel.mask().contains(QPoint(100, 50)));
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
}

class ScreenEdgeFlashTest : public ::testing::Test {
  protected:
    FakeScheduler m_scheduler;
};

// The fade runs on the event loop's real time, the hiding on the scheduler's virtual time.
TEST_F(ScreenEdgeFlashTest, OnlyTheLatestFlashHidesTheFrameAndARepeatedFlashStartsAtFullStrength) {
    // The fade predicate returns true, so a flash without reduced motion animates.
    ScreenEdgeFlash flash(m_scheduler, [] { return true; });
    flash.flash(false);
    EdgePanel& panel = flash.ensurePanel();
    EXPECT_EQ(&panel, &flash.ensurePanel());  // one panel, reused
    EXPECT_TRUE(panel.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.windowOpacity() < 0.9; }, 30000)) << "it fades";
    m_scheduler.advance(300ms);
    flash.flash(false);  // restarts at full strength
    EXPECT_EQ(panel.windowOpacity(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.windowOpacity() < 0.9; }, 30000)) << "and fades again";
    m_scheduler.advance(300ms);  // the first flash's timer comes and goes
    EXPECT_TRUE(panel.isVisible());
    // Trace: the second flash came at 300 ms virtual time and holds for 600 ms, so hiding is due
    // at 900 ms. At 600 + 299 = 899 ms the panel must still be shown.
    m_scheduler.advance(299ms);
    EXPECT_TRUE(panel.isVisible());
    m_scheduler.advance(1ms);  // 0.6 s after the second flash
    EXPECT_FALSE(panel.isVisible());
    // Each flash call advances the generation, so two calls give 2.
    EXPECT_EQ(flash.generation(), 2);
}

TEST_F(ScreenEdgeFlashTest, ReducedMotionOrNoCompositorHoldsWithoutAnimation) {
    struct Case {
        const char* name;
        bool reduceMotion;
        bool canFade;
        std::chrono::milliseconds hold;
    };
    // Reduced motion holds for 400 ms. A missing compositor (canFade false) holds for 600 ms. In
    // both cases the opacity stays at 1.0 and the panel goes away exactly when the hold ends.
    for (const Case c :
         {Case{"reduced motion", true, true, 400ms}, Case{"no compositor", false, false, 600ms}}) {
        SCOPED_TRACE(c.name);
        ScreenEdgeFlash flash(m_scheduler, [&] { return c.canFade; });
        flash.flash(c.reduceMotion);
        EXPECT_FALSE(flash.isFading());
        QTest::qWait(200);  // a fade would have begun by now
        EXPECT_EQ(flash.ensurePanel().windowOpacity(), 1.0);
        // One millisecond short of the hold the panel is still visible; the next millisecond hides
        // it.
        m_scheduler.advance(c.hold - 1ms);
        EXPECT_TRUE(flash.ensurePanel().isVisible());
        m_scheduler.advance(1ms);
        EXPECT_FALSE(flash.ensurePanel().isVisible());
    }
}

// Moving the panel before flashing shows that each flash resets the geometry to the primary
// screen's. The flash is then destroyed while its hide timer is still queued in the scheduler.
TEST_F(ScreenEdgeFlashTest, FollowsTheScreensGeometryAndSurvivesItsOwnerGoing) {
    {
        ScreenEdgeFlash flash(m_scheduler, [] { return false; });
        flash.ensurePanel().setGeometry(5, 5, 10, 10);  // as if the screen had changed since
        flash.flash(false);
        EXPECT_EQ(flash.ensurePanel().geometry(), QGuiApplication::primaryScreen()->geometry());
    }
    m_scheduler.advance(1s);  // the hiding step finds nothing to do
}

}  // namespace
}  // namespace tappino
