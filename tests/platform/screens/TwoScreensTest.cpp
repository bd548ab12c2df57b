// Two screens side by side (the offscreen platform's configuration file), with a main of its own:
// the screens are chosen before the application object exists.
#include "support/FakeScheduler.h"
#include "ui/edge/EdgePanel.h"
#include "ui/edge/ScreenEdgeFlash.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(ScreenEdgeFlashScreens, LightsTheScreenUnderThePointer) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    FakeScheduler scheduler;
    ScreenEdgeFlash flash(scheduler, [] { return false; });
    for (QScreen* screen : {screens[1], screens[0], screens[1]}) {
        SCOPED_TRACE(screen->name().toStdString());
        QCursor::setPos(screen->geometry().center());
        flash.flash(false);
        EXPECT_EQ(flash.ensurePanel().geometry(), screen->geometry());
        EXPECT_EQ(flash.ensurePanel().screen(), screen);
    }
}

TEST(ScreenEdgeFlashScreens, WithoutAScreenToLightNothingShows) {
    FakeScheduler scheduler;
    ScreenEdgeFlash flash(
        scheduler, [] { return false; }, [] { return nullptr; });
    flash.flash(false);
    EXPECT_FALSE(flash.ensurePanel().isVisible());
}

}  // namespace
}  // namespace tappino

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAPPINO_SCREENS_FILE);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
