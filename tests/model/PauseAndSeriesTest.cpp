/*
 * Checks the model's pauses, its sound test, and applying and previewing sound series, all on the
 * fixture's fake scheduler. advance() moves that scheduler in milliseconds, and its wall clock can
 * also jump on its own. The fixture builds the model before every test. The fake player records
 * each play and each paused flag, so every test reads what the model did from those lists.
 */
#include "support/ModelFixture.h"

#include "core/BuiltInSoundSeries.h"

namespace tappino::test {
namespace {

class PauseAndSeriesTest : public ModelFixture {
  protected:
    PauseAndSeriesTest() { make(); }
    // Deadline s seconds after the fake wall clock's now, which is the form PauseState::until is
    // compared in.
    std::chrono::system_clock::time_point wallIn(int s) const {
        return scheduler.wallNow() + std::chrono::seconds(s);
    }
    // First built-in series with at least atLeast sounds; throwing when none qualifies makes the
    // test fail instead of stepping through too few sounds.
    const SoundSeries& seriesWithSounds(std::size_t atLeast) {
        for (const SoundSeries& s : BuiltInSoundSeries::all())
            if (s.soundIDs().size() >= atLeast)
                return s;
        throw std::runtime_error("no such series");
    }
};

TEST_F(PauseAndSeriesTest, LaterTimedPauseReplacesTheEarlierOne) {
    const std::size_t pendingBefore = scheduler.pending();
    model->startPause(900, false);
    model->startPause(3600, false);
    // Only one timer more than before: the 3600 s pause took the place of the 900 s one, and the
    // player was told to pause once, not twice.
    EXPECT_EQ(scheduler.pending(), pendingBefore + 1);
    EXPECT_EQ(model->pause(), PauseState::until(wallIn(3600)));
    EXPECT_EQ(player.paused, (std::vector<bool>{true}));

    // At 901 s the first deadline has passed, yet the pause holds, so the old timer no longer ends
    // it; 901 + 2700 = 3601 s then passes the 3600 s deadline.
    advance(901 * 1000);
    EXPECT_EQ(model->pause().stateCase(), PauseState::Case::until);
    advance(2700 * 1000);
    EXPECT_EQ(model->pause(), PauseState::running());
    EXPECT_FALSE(AppModelTestAccess::hasPauseTimer(*model));
    EXPECT_EQ(player.paused, (std::vector<bool>{true, false}));
}

TEST_F(PauseAndSeriesTest, PauseThatEndedDuringSleepEndsAtTheNextPermissionTick) {
    model->startPause(900, false);
    // The wall clock moves 1000 s while no timer fires, as over a sleep; the 900 s deadline is
    // already past, and a tick within the next 2000 ms ends the pause.
    scheduler.jumpWallClock(std::chrono::seconds(1000));
    advance(2000);
    EXPECT_EQ(model->pause(), PauseState::running());
    EXPECT_FALSE(AppModelTestAccess::hasPauseTimer(*model));
}

TEST_F(PauseAndSeriesTest, ResumeAndIndefinitePauseDropTheTimer) {
    model->startPause(900, false);
    model->pauseIndefinitely();
    EXPECT_FALSE(AppModelTestAccess::hasPauseTimer(*model));
    EXPECT_EQ(model->pause(), PauseState::indefinitely());
    advance(1000 * 1000);
    EXPECT_EQ(model->pause(), PauseState::indefinitely());
    model->resume();
    EXPECT_EQ(model->pause(), PauseState::running());
}

TEST_F(PauseAndSeriesTest, SoundTestPlaysTheAccentLaterEvenWhilePaused) {
    DeciderSettings s = model->settings().current();
    // The accent is set to the English sound so that both plays compare equal; the second play
    // comes 300 ms after the first, so 299 ms is still too early.
    s.accentSound = s.englishSound;
    s.englishVolume = 0.8;
    model->settings().set(s);
    model->pauseIndefinitely();
    model->playSoundTest();
    ASSERT_EQ(player.played.size(), 1u);
    advance(299);
    EXPECT_EQ(player.played.size(), 1u);
    advance(1);
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[0], (PlayedSound{s.englishSound, 0.8, 0, {}}));
    EXPECT_EQ(player.played[1], player.played[0]);
}

TEST_F(PauseAndSeriesTest, ApplyingASeriesPlaysItsReturnSoundOrElseItsFirstSound) {
    for (const SoundSeries& series : BuiltInSoundSeries::all()) {
        player.played.clear();
        model->applySeries(series.id);
        EXPECT_EQ(model->settings().current(), series.apply(model->settings().current()).normalized())
            << series.id;
        // The expected sound is the one the series maps to the return key, or else its first
        // sound, played at the English volume the applied settings hold.
        const auto ret = series.specialKeys.find(SpecialKey::returnKey);
        const std::string expected =
            ret != series.specialKeys.end() ? ret->second : series.soundIDs().front();
        ASSERT_EQ(player.played.size(), 1u) << series.id;
        EXPECT_EQ(player.played[0], (PlayedSound{expected, model->settings().current().englishVolume, 0, {}}))
            << series.id;
    }
    player.played.clear();
    model->applySeries("no-such-series");
    EXPECT_TRUE(player.played.empty());
}

TEST_F(PauseAndSeriesTest, PreviewStepsThroughTheSeriesAndThenClears) {
    const SoundSeries& series = seriesWithSounds(3);
    const auto ids = series.soundIDs();
    // Each sound plays 900 ms after the one before; with three sounds they play at 0, 900 and 1800
    // ms, and both previewing values are clear by 2700 ms.
    model->previewSeries(series.id);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(model->previewingSeriesID(), series.id);
        EXPECT_EQ(model->previewingSound(), ids[i]);
        ASSERT_EQ(player.played.size(), i + 1);
        EXPECT_EQ(player.played[i].sound, ids[i]);
        advance(900);
    }
    EXPECT_FALSE(model->previewingSeriesID().has_value());
    EXPECT_FALSE(model->previewingSound().has_value());
    EXPECT_EQ(player.played.size(), ids.size());
}

TEST_F(PauseAndSeriesTest, NewPreviewCancelsTheRunningOne) {
    const SoundSeries& a = BuiltInSoundSeries::all().at(0);
    const SoundSeries& b = BuiltInSoundSeries::all().at(1);
    model->previewSeries(a.id);
    advance(1000);
    player.played.clear();
    // b starts 1000 ms into a's preview. Exactly b's n sounds arrive within 900 × n − 1 ms, so a
    // adds nothing, and b still shows because its clearing comes at 900 × n.
    model->previewSeries(b.id);
    EXPECT_EQ(model->previewingSeriesID(), b.id);
    const auto ids = b.soundIDs();
    advance(static_cast<int>(900 * ids.size()) - 1);
    ASSERT_EQ(player.played.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(player.played[i].sound, ids[i]);
    EXPECT_EQ(model->previewingSeriesID(), b.id);
    model->previewSeries("no-such-series");
    EXPECT_EQ(model->previewingSeriesID(), b.id);
}

TEST_F(PauseAndSeriesTest, StopDuringTheFinalWaitClearsAtOnce) {
    const SoundSeries& series = seriesWithSounds(1);
    model->previewSeries(series.id);
    // This lands 100 ms into the wait after the last sound; stopping there clears both values at
    // once, and nothing more plays in the next 5000 ms.
    advance(static_cast<int>(900 * (series.soundIDs().size() - 1)) + 100);
    model->stopSeriesPreview();
    EXPECT_FALSE(model->previewingSeriesID().has_value());
    EXPECT_FALSE(model->previewingSound().has_value());
    const auto played = player.played.size();
    advance(5000);
    EXPECT_FALSE(model->previewingSeriesID().has_value());
    EXPECT_EQ(player.played.size(), played);
}

}  // namespace
}  // namespace tappino::test
