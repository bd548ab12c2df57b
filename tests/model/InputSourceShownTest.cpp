// The input source the screens show is the one the input source knows: from the start, and after a
// key press found another one before any notice.
#include "support/ModelFixture.h"

namespace tappino::test {
namespace {

constexpr std::uint16_t shownKey = 0;
const InputSourceInfo usSource{"xkb:us::eng", "English (US)"};
const InputSourceInfo anthySource{"ibus:anthy", "Anthy"};

using InputSourceShownTest = ModelFixture;

TEST_F(InputSourceShownTest, TheStartShowsTheSourceFoundOnceObserving) {
    // Before it observes, a watcher knows no framework and gives the layout's stand-in.
    input.beforeStart = InputSourceInfo{"xkb:default", ""};
    input.source = anthySource;
    make();
    EXPECT_EQ(model->apps().currentInputSourceID(), anthySource.id);
    EXPECT_EQ(model->apps().inputSourceName(), anthySource.name);
    EXPECT_EQ(model->apps().mode(), InputMode::japanese);

    // The road starts from it too: the first key finds nothing new to tell.
    keys.press(shownKey, seconds());
    EXPECT_TRUE(input.seenAtKeys.empty());
}

TEST_F(InputSourceShownTest, ASourceFoundAtAKeyReachesTheInputSourceAndIsShownWithItsName) {
    input.source = usSource;
    input.keysReadIdsOnly = true;
    make();
    keys.press(shownKey, seconds());
    EXPECT_TRUE(input.seenAtKeys.empty());

    // Switched without a notice: the key reads the id alone, the input source gives the name.
    input.source = anthySource;
    advance(100);
    keys.press(shownKey, seconds());
    ASSERT_EQ(input.seenAtKeys.size(), 1u);
    EXPECT_EQ(input.seenAtKeys[0], (InputSourceInfo{anthySource.id, ""}));
    EXPECT_EQ(model->apps().currentInputSourceID(), anthySource.id);
    EXPECT_EQ(model->apps().inputSourceName(), anthySource.name);
    EXPECT_EQ(model->apps().mode(), InputMode::japanese);

    // Once shown, the next key has nothing new to tell.
    advance(100);
    keys.press(shownKey, seconds());
    EXPECT_EQ(input.seenAtKeys.size(), 1u);
}

}  // namespace
}  // namespace tappino::test
