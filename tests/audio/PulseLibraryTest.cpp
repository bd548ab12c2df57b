// libpulse is loaded at run time, when the server's output first opens: the library the program was
// built against loads, anything missing or of the wrong kind is refused.
#include "app/audio/PulseLibrary.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(PulseLibrary, LoadsOnceAndRefusesAMissingOrForeignLibrary) {
    const PulseLibrary* library = PulseLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(PulseLibrary::shared(), library) << "loaded once and kept";
    EXPECT_NE(library->pa_strerror(PA_ERR_CONNECTIONREFUSED), nullptr);
    EXPECT_EQ(PulseLibrary::load("libpulse.so.1000"), nullptr);
    EXPECT_EQ(PulseLibrary::load("libm.so.6"), nullptr);
}

}  // namespace
}  // namespace tappino
