#include "app/platform/linux/LogindGate.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(LogindGate, WithoutASystemBusKeysAreDelivered) {
    LogindGate gate(QDBusConnection(QStringLiteral("no such bus")));
    gate.start();
    EXPECT_TRUE(gate.isActive());
}

}  // namespace
}  // namespace tappino
