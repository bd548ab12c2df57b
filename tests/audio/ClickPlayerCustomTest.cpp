/*
 * Tests how ClickPlayer reads, keeps and plays custom sounds, using PlayerTest's fixture: files
 * written with writeSoundFile, output rendered on demand, and finished reads delivered only when
 * deliverDecodes runs, so a test can look at the moment before a read ends. updateCustomSounds
 * gives the library, each id with a gain and a file; useCustomSounds names the sounds in use,
 * which are the ones read into memory. play never starts a read, while preview does. Unreadable
 * files are counted into one log line.
 */
#include <QFile>

#include <limits>
#include <string>
#include <vector>

#include "audio/PlayerFixture.h"

namespace tappino {
namespace {

const std::string kick = "custom:11111111-2222-3333-4444-555555555555";
const std::string snare = "custom:aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";

class CustomSoundsTest : public PlayerTest {
  protected:
    // Writes in customFormat at 44100 unless a rate is given, and gives the path for customSound.
    std::string writeCustom(const std::string& name, const std::vector<float>& samples, int rate = 44100) {
        const std::string p = path(name);
        writeSoundFile(p, samples, rate, customFormat);
        return p;
    }
    // Plays a sound alone and gives its first output sample.
    float playedLevel(ClickPlayer& player, const std::string& id) {
        m_output->render(4096);  // let earlier sounds end
        player.play(id, 1.0, 0.0);
        // With volume 1 the first rendered sample is the sound's first sample after gain.
        return m_output->render(8)[0];
    }

    TestApplication m_app;
};

// With gain 2, 0.7 and −0.7 become ±1.4 and are clamped to ±1, while 0.2 becomes 0.4 unclamped.
TEST_F(CustomSoundsTest, GainScalesAndClampsAndOneSharesTheDecodedSamples) {
    const auto loud = writeCustom("loud.caf", {0.7f, -0.7f, 0.2f});
    auto player = makePlayer();
    updateAndDecode(*player, {customSound(kick, 2.0, loud)});
    player->play(kick, 1.0, 0.0);
    const auto out = m_output->render(3);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    EXPECT_FLOAT_EQ(out[2], 0.4f);

    const SampleBuffer raw = makeSampleBuffer(std::vector<float>{0.5f});
    // Gain 1 compares equal to the raw buffer, gain 0.5 does not.
    EXPECT_EQ(ClickPlayer::applyingGain(raw, 1.0), raw);
    EXPECT_NE(ClickPlayer::applyingGain(raw, 0.5), raw);
}

TEST_F(CustomSoundsTest, UnchangedSoundsAreNotReadAgainAndAGainChangeReadsTheFileAgain) {
    const auto file = writeCustom("kick.caf", std::vector<float>(16, 0.4f));
    auto player = makePlayer();
    m_log.clear();
    updateAndDecode(*player, {customSound(kick, 1.0, file)});
    // The file is gone after the first read, so the next steps pass only if the same sound is not
    // read again.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(file)));

    updateAndDecode(*player, {customSound(kick, 1.0, file)});
    player->useCustomSounds({kick, "click"});
    deliverDecodes();
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.4f) << "the same file was read again";
    // Only the scaled samples are kept, so a new gain is applied to the file read again.
    writeCustom("kick.caf", std::vector<float>(16, 0.4f));
    // Read from the rewritten file: 0.4 × 0.5 = 0.2, and no unavailable line is logged.
    updateAndDecode(*player, {customSound(kick, 0.5, file)});
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.2f);
    EXPECT_TRUE(m_log.lines().empty());

    // Another location is read: here it is missing, so the sound becomes unplayable.
    updateAndDecode(*player, {customSound(kick, 0.5, path("elsewhere.caf"))});
    // A new path for the same id drops the old samples at once, and the missing file is counted.
    EXPECT_FALSE(player->hasCustomBuffer(kick));
    EXPECT_EQ(m_log.texts(), std::vector<std::string>{"custom sounds unavailable: 1"});
}

TEST_F(CustomSoundsTest, AKeyPlaysOnlySamplesThatHaveArrived) {
    const auto file = writeCustom("kick.caf", std::vector<float>(16, 0.4f));
    auto player = makePlayer();
    player->useCustomSounds({kick});
    player->updateCustomSounds({customSound(kick, 1.0, file)});
    // kick is in use, so this update starts a read, yet until deliverDecodes the key plays
    // silence.
    EXPECT_EQ(playedLevel(*player, kick), 0.0f) << "a sound still being read plays nothing";
    deliverDecodes();
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.4f);

    player->updateCustomSounds({customSound(kick, 0.5, file)});
    // The 0.5 read is still pending here; the 0.25 one sent next is the one that lands, 0.4 × 0.25
    // = 0.1.
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.4f) << "until the new gain is applied the former one plays";
    // A newer request overtakes one still on its way, whichever ends first.
    player->updateCustomSounds({customSound(kick, 0.25, file)});
    deliverDecodes();
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.1f);

    // Another file is another sound: nothing of the old one plays while the new one is read.
    const auto other = writeCustom("other.caf", std::vector<float>(16, 0.3f));
    player->updateCustomSounds({customSound(kick, 1.0, other)});
    EXPECT_EQ(playedLevel(*player, kick), 0.0f);
    deliverDecodes();
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.3f);

    // A player that goes before its reads end is not reached by them.
    player->updateCustomSounds({customSound(kick, 1.0, file)});
    // The player is destroyed with a read pending; the test then only needs deliverDecodes to run
    // without touching it.
    player.reset();
    deliverDecodes();
}

TEST_F(CustomSoundsTest, TheLibraryDecidesWhichSoundsStay) {
    const auto a = writeCustom("a.caf", std::vector<float>(16, 0.25f));
    const auto b = writeCustom("b.caf", std::vector<float>(16, 0.5f));
    auto player = makePlayer();
    updateAndDecode(*player, {customSound(kick, 1.0, a), customSound(snare, 1.0, b)});
    EXPECT_FLOAT_EQ(playedLevel(*player, snare), 0.5f);
    // Removing snare from the library removes its samples; kick, still listed, keeps playing at
    // 0.25.
    updateAndDecode(*player, {customSound(kick, 1.0, a)});
    EXPECT_FALSE(player->hasCustomBuffer(snare));
    EXPECT_EQ(playedLevel(*player, snare), 0.0f);
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.25f);
}

TEST_F(CustomSoundsTest, OnlyTheSoundsInUseAreInMemory) {
    const auto a = writeCustom("a.caf", std::vector<float>(16, 0.25f));
    const auto b = writeCustom("b.caf", std::vector<float>(16, 0.5f));
    const auto longFile = writeCustom("long.caf", std::vector<float>(4096, 0.75f));
    const std::string bell = "custom:bell";
    auto player = makePlayer();
    const std::vector library{customSound(kick, 1.0, a), customSound(snare, 1.0, b),
                              customSound(bell, 1.0, longFile)};
    // click is built in and custom:not-in-library is absent from the library, so of these only
    // kick is read.
    player->useCustomSounds({"click", kick, "custom:not-in-library"});
    player->updateCustomSounds(library);
    deliverDecodes();
    EXPECT_TRUE(player->hasCustomBuffer(kick));
    EXPECT_FALSE(player->hasCustomBuffer(snare));
    EXPECT_FALSE(player->hasCustomBuffer(bell));
    // A key on a sound not in use stays silent, and the next deliverDecodes shows it started no
    // read.
    EXPECT_EQ(playedLevel(*player, snare), 0.0f) << "a key never reads a sound";
    deliverDecodes();
    EXPECT_FALSE(player->hasCustomBuffer(snare));

    // Newly named sounds are read in the background and play once they are in; dropped ones go at once.
    player->useCustomSounds({snare, bell});
    // kick is no longer named, so its samples are gone before any read.
    EXPECT_FALSE(player->hasCustomBuffer(kick));
    EXPECT_EQ(playedLevel(*player, snare), 0.0f);
    deliverDecodes();
    EXPECT_FLOAT_EQ(playedLevel(*player, snare), 0.5f);

    // A sound let go while it sounds plays to its end.
    m_output->render(4096);
    player->play(bell, 1.0, 0.0);
    EXPECT_FLOAT_EQ(m_output->render(8)[0], 0.75f);
    player->useCustomSounds({snare});
    EXPECT_FALSE(player->hasCustomBuffer(bell));
    // bell is 4096 samples and 8 were already rendered, so its voice sounds for the other 4088
    // after its buffer is dropped.
    EXPECT_EQ(soundingLength(m_output->render(8192)), 4096u - 8u);

    // Dropped while it is read: not kept when it arrives, unless named again meanwhile.
    player->useCustomSounds({snare, kick});
    player->useCustomSounds({snare});
    deliverDecodes();
    EXPECT_FALSE(player->hasCustomBuffer(kick));
    // Named, dropped and named again before the read ends: the last naming counts, so kick is
    // kept.
    player->useCustomSounds({snare, kick});
    player->useCustomSounds({snare});
    player->useCustomSounds({snare, kick});
    deliverDecodes();
    EXPECT_FLOAT_EQ(playedLevel(*player, kick), 0.25f);
}

TEST_F(CustomSoundsTest, APreviewReadsASoundNotInUseFirstAndKeepsOnlyTheLastOne) {
    const auto a = writeCustom("a.caf", std::vector<float>(16, 0.25f));
    const auto b = writeCustom("b.caf", std::vector<float>(16, 0.5f));
    const std::string third = "custom:3";
    const std::string broken = "custom:broken";
    auto player = makePlayer();
    player->useCustomSounds({kick});
    player->updateCustomSounds({customSound(kick, 1.0, a), customSound(snare, 1.0, b),
                                customSound(third, 1.0, a), customSound(broken, 1.0, path("missing.caf"))});
    deliverDecodes();
    ASSERT_FALSE(player->hasCustomBuffer(snare));

    m_output->render(4096);
    player->preview(snare, 1.0, 0.0);
    player->preview(snare, 1.0, 0.0);  // clicked twice while it is read: heard once
    EXPECT_EQ(m_output->render(8)[0], 0.0f);
    deliverDecodes();
    EXPECT_FLOAT_EQ(m_output->render(8)[0], 0.5f) << "the preview plays once its sound is in, on one voice";
    EXPECT_FLOAT_EQ(playedLevel(*player, snare), 0.5f) << "kept while it is the sound previewed";

    // Previewing a sound in use, or a built-in one, keeps it; the next sound not in use replaces it.
    player->preview(kick, 1.0, 0.0);
    player->preview("click", 1.0, 0.0);
    EXPECT_TRUE(player->hasCustomBuffer(snare));
    // third is not in use, so it replaces snare, which goes at once, before third's own read ends.
    player->preview(third, 1.0, 0.0);
    EXPECT_FALSE(player->hasCustomBuffer(snare));
    deliverDecodes();
    EXPECT_TRUE(player->hasCustomBuffer(third));

    // A sound that cannot be read plays nothing and is told once.
    m_log.clear();
    m_output->render(4096);
    // broken points at a missing file; its preview is silent and the failure is logged once.
    player->preview(broken, 1.0, 0.0);
    deliverDecodes();
    EXPECT_EQ(m_output->render(8)[0], 0.0f);
    EXPECT_EQ(m_log.texts(), std::vector<std::string>{"custom sounds unavailable: 1"});

    // Gone from the library before its read ends: nothing plays.
    player->preview(snare, 1.0, 0.0);
    player->updateCustomSounds({customSound(kick, 1.0, a)});
    deliverDecodes();
    EXPECT_EQ(m_output->render(8)[0], 0.0f);
    EXPECT_FALSE(player->hasCustomBuffer(snare));
    EXPECT_TRUE(player->hasCustomBuffer(kick));
}

// Five files fail: a rate of 48000, two channels, 16-bit integer samples, an empty file and a
// missing one; only the mono float file at 44100 loads.
TEST_F(CustomSoundsTest, UnusableFilesAreCountedInOneLine) {
    const auto good = writeCustom("good.caf", std::vector<float>(16, 0.5f));
    const auto otherRate = writeCustom("48k.caf", std::vector<float>(16, 0.5f), 48000);
    const auto stereo = path("stereo.caf");
    writeSoundFile(stereo, std::vector<float>(32, 0.5f), 44100, customFormat, 2);
    const auto integer = path("int.caf");
    writeSoundFile(integer, std::vector<float>(16, 0.5f), 44100, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
    const auto empty = path("empty.caf");
    // Opening for writing creates a zero-length file; the temporary QFile closes it at the end of
    // the statement.
    QFile(QString::fromStdString(empty)).open(QIODevice::WriteOnly);
    auto player = makePlayer();
    m_log.clear();
    updateAndDecode(*player,
                    {customSound("custom:1", 1.0, otherRate), customSound("custom:2", 1.0, stereo),
                     customSound("custom:3", 1.0, integer), customSound("custom:4", 1.0, empty),
                     customSound("custom:5", 1.0, path("missing.caf")), customSound(kick, 1.0, good)});
    EXPECT_EQ(m_log.texts(), std::vector<std::string>{"custom sounds unavailable: 5"});
    EXPECT_TRUE(player->hasCustomBuffer(kick));
    for (const char* id : {"custom:1", "custom:2", "custom:3", "custom:4", "custom:5"})
        EXPECT_FALSE(player->hasCustomBuffer(id)) << id;
}

TEST_F(CustomSoundsTest, LongFilesAreCutAndDamagedSamplesCleaned) {
    // Three seconds at 44100 are 132300 samples; playback stops at 92610, which is 2.1 seconds.
    const auto longFile = writeCustom("long.caf", std::vector<float>(3 * 44100, 0.5f));
    const float inf = std::numeric_limits<float>::infinity();
    const auto damaged = writeCustom(
        "damaged.caf", {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1000.0f, -1000.0f, 0.25f});
    auto player = makePlayer();
    updateAndDecode(*player, {customSound(kick, 1.0, longFile), customSound(snare, 1.0, damaged)});
    player->play(kick, 1.0, 0.0);
    EXPECT_EQ(soundingLength(m_output->render(100'000)), 92'610u);

    player->play(snare, 1.0, 0.0);
    const auto out = m_output->render(6);
    // NaN and both infinities become 0, ±1000 are clamped to ±1, and 0.25 passes unchanged.
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 0.25f}));
}

}  // namespace
}  // namespace tappino
