#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "audio/PlayerFixture.h"

namespace tappino {
namespace {

TEST_F(PlayerTest, LoadsTheTakesThatMatchAndNamesTheOthersInOneLineEach) {
    auto player = makePlayer();
    // At start only the takes without a file are known; the others are opened when first played.
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_EQ(m_log.lines()[0].type, QtCriticalMsg);
    EXPECT_EQ(m_log.lines()[0].text, "sounds unavailable: thock-2");
    EXPECT_TRUE(m_output->running);
    EXPECT_EQ(m_output->opens, 1);

    const auto takes = player->builtInTakes();
    ASSERT_EQ(takes.count("click"), 1u);
    EXPECT_EQ(takes.at("click").size(), 1u);
    ASSERT_EQ(takes.count("thock"), 1u);
    EXPECT_EQ(takes.at("thock").size(), 2u);
    EXPECT_EQ(takes.count("gone"), 0u);
    EXPECT_EQ(m_log.texts(),
              (std::vector<std::string>{"sounds unavailable: thock-2", "sounds unavailable: gone"}));
}

TEST_F(PlayerTest, ATakeIsOpenedOnItsSoundsFirstPlayAndKept) {
    auto player = makePlayer();
    // Changed after the start: what plays shows when the file was read.
    writeSoundFile(path("click.wav"), std::vector<float>(100, 0.7f));
    player->play("click", 1.0, 0.0);
    EXPECT_FLOAT_EQ(levelAt(0), 0.7f);
    std::remove(path("click.wav").c_str());  // a new file, not the mapped one rewritten
    writeSoundFile(path("click.wav"), std::vector<float>(100, 0.9f));
    player->play("click", 1.0, 0.0);
    EXPECT_FLOAT_EQ(levelAt(0), 0.7f) << "opened once";

    // A take that is not readable is named when its sound first plays, once.
    player->play("gone", 1.0, 0.0);
    player->play("gone", 1.0, 0.0);
    EXPECT_EQ(m_log.texts(),
              (std::vector<std::string>{"sounds unavailable: thock-2", "sounds unavailable: gone"}));
}

TEST_F(PlayerTest, TheNamedSoundsAreOpenedOnceStartedAndSoAreThoseNamedLater) {
    auto player = makePlayer();
    writeSoundFile(path("click.wav"), std::vector<float>(100, 0.7f));
    player->useCustomSounds({"click"});
    std::remove(path("click.wav").c_str());
    writeSoundFile(path("click.wav"), std::vector<float>(100, 0.9f));
    player->openSoundsInUse();
    player->play("click", 1.0, 0.0);
    EXPECT_FLOAT_EQ(levelAt(0), 0.9f) << "not opened before it was asked to";

    // Named after the start: opened at once, not at its first key.
    for (const char* take : {"thock-1.wav", "thock-3.wav"})
        writeSoundFile(path(take), std::vector<float>(100, 0.5f));
    player->useCustomSounds({"click", "thock"});
    for (const char* take : {"thock-1.wav", "thock-3.wav"})
        std::remove(path(take).c_str());
    player->play("thock", 1.0, 0.0);
    EXPECT_FLOAT_EQ(levelAt(0, 16), 0.5f);
    // A file that cannot be read is named when it is opened, as at a first key.
    player->useCustomSounds({"gone"});
    EXPECT_EQ(m_log.texts(),
              (std::vector<std::string>{"sounds unavailable: thock-2", "sounds unavailable: gone"}));
}

TEST_F(PlayerTest, PicksAmongTheLoadedTakesNeverTheSameTwiceInARow) {
    auto player = makePlayer();
    float previous = 0.0f;
    for (int i = 0; i < 12; ++i) {
        player->play("thock", 1.0, 0.0);
        const float level = levelAt(0, 16);
        EXPECT_TRUE(level == 0.1f || level == 0.3f) << level;
        EXPECT_NE(level, previous);
        previous = level;
    }
}

TEST_F(PlayerTest, UsesTheEightVoicesInTurnAndTheNinthCutsOffTheFirst) {
    writeSoundFile(path("click.wav"), std::vector<float>(1000, 0.1f));
    auto player = makePlayer();
    for (int i = 0; i < 8; ++i)
        player->play("click", 1.0, 0.0);
    EXPECT_EQ(player->nextNode(), 0u);
    EXPECT_NEAR(levelAt(5, 10), 0.8f, 1e-5f);
    player->play("click", 0.0, 0.0);  // voice 0 again, now silent once its old sound has faded out
    EXPECT_EQ(player->nextNode(), 1u);
    EXPECT_NEAR(levelAt(100, 200), 0.7f, 1e-5f);
}

struct PlayCase {
    const char* name;
    double volume;
    double pitch;
    float level;         // of the 0.5 click
    std::size_t length;  // the 100-frame click's length in output frames
};

class PlayerClamps : public PlayerTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayerClamps, VolumeAndPitchAreClampedAndNonFiniteValuesNeutral) {
    const PlayCase c = GetParam();
    auto player = makePlayer();
    player->play("click", c.volume, c.pitch);
    const auto out = m_output->render(1024);
    EXPECT_NEAR(out[10], c.level, 0.01f);
    if (c.level > 0.0f)
        EXPECT_EQ(soundingLength(out), c.length);
    else
        EXPECT_EQ(soundingLength(out), 0u);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, PlayerClamps,
    ::testing::Values(PlayCase{"full", 1.0, 0.0, 0.5f, 100}, PlayCase{"loud", 1.5, 0.0, 0.5f, 100},
                      PlayCase{"negative", -0.2, 0.0, 0.0f, 0}, PlayCase{"nanVolume", nan, 0.0, 0.0f, 0},
                      PlayCase{"infVolume", inf, 0.0, 0.0f, 0}, PlayCase{"half", 0.5, 0.0, 0.25f, 100},
                      PlayCase{"octaveUp", 1.0, 12.0, 0.5f, 50},
                      PlayCase{"octaveDown", 1.0, -12.0, 0.5f, 200},
                      PlayCase{"pitchAbove", 1.0, 30.0, 0.5f, 25},
                      PlayCase{"pitchBelow", 1.0, -30.0, 0.5f, 400},
                      PlayCase{"nanPitch", 1.0, nan, 0.5f, 100}, PlayCase{"infPitch", 1.0, -inf, 0.5f, 100}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, SoundsWithoutABufferPlayNothingAndTakeNoVoice) {
    auto player = makePlayer();
    for (const char* id : {"", "gone", "nonexistent", "custom:00000000-0000-0000-0000-000000000000"})
        player->play(id, 1.0, 0.0);
    EXPECT_EQ(player->nextNode(), 0u);
    EXPECT_EQ(soundingLength(m_output->render(256)), 0u);
}

}  // namespace
}  // namespace tappino
