#include "core/SeededRandomSource.h"
#include "core/SoundDecider.h"

#include <gtest/gtest.h>

#include <vector>

namespace tappino {
namespace {

// A copy of the engine carries a copy of its random source's state: both go on with the same draws,
// and drawing in one leaves the other where it was.
TEST(SoundDecider, CopyCarriesItsOwnRandomState) {
    DeciderSettings s;
    s.playMode = PlayMode::always;
    s.accentOnSwitch = false;
    s.englishVariants = {"pop", "bell", "tick", "tock"};
    s.pitchJitter = true;
    SoundDecider original = SoundDecider::make(s, SeededRandomSource(7));
    double t = 0;
    auto press = [&t](SoundDecider& d) {
        return *d.decideWithKeyCode(KeyKind::character(), 0, InputMode::english, t += 0.1);
    };
    press(original);

    SoundDecider copy = original;
    std::vector<Playback> fromOriginal;
    for (int i = 0; i < 8; ++i)
        fromOriginal.push_back(press(original));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(press(copy), fromOriginal[static_cast<std::size_t>(i)]) << i;

    SoundDecider assigned = SoundDecider::make(DeciderSettings{}, SeededRandomSource(0));
    assigned = copy;
    EXPECT_EQ(press(assigned), press(copy));
}

}  // namespace
}  // namespace tappino
