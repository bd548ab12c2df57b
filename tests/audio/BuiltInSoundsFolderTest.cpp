#include "app/audio/BuiltInSoundsFolder.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// Test programs are not installed, so the lookup must fall back to the build tree's generated folder.
TEST(BuiltInSoundsFolder, FallsBackToTheBuildTreeWhenNotInstalled) {
    EXPECT_EQ(builtInSoundsFolder(), TAPPINO_BINARY_DIR "/sounds");
}

}  // namespace
}  // namespace tappino
