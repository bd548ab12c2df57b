#include <QApplication>

#include <gtest/gtest.h>

// Runs inside the headless X session that run-x11-tests.sh starts (Xvfb and a window manager).
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
