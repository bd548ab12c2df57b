#include <QApplication>

#include <gtest/gtest.h>

// The one main of the test programs that need Qt: timers, queued calls, sockets, D-Bus, windows. The
// offscreen platform unless the caller chose one (the X-session scripts choose xcb).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
