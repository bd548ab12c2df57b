/*
 * Tests an update checker that downloads a JSON feed through an injected fetcher, on times set by
 * a fake scheduler, and reports changes in what it offers through a callback. PendingFetcher holds
 * each download's completion so a test can finish downloads one by one, and feed builds the JSON
 * body a server would send. The fixture records each change as the offered version or "none", so a
 * test can compare the whole sequence of notices. Tests move the monotonic timer with advance and
 * the wall clock alone with jumpWallClock, which is how a suspended machine is imitated.
 */
#include "app/model/UpdateChecker.h"
#include "support/FakeScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace tappino {
namespace {

using namespace std::chrono_literals;

// Records every requested URL and queues its completion unanswered, so downloads finish only when
// a test calls answer or complete, oldest first.
struct PendingFetcher final : UpdateFetching {
    void fetch(const QUrl& url, std::function<void(const UpdateFetchResult&)> done) override {
        urls.push_back(url);
        pending.push_back(std::move(done));
    }
    // Completes the oldest download.
    void answer(const std::string& json) { complete(UpdateFetchResult{QByteArray::fromStdString(json), {}}); }
    // The ASSERT in a void helper returns from this helper only; the calling test records the
    // failure and goes on.
    void complete(const UpdateFetchResult& result) {
        ASSERT_FALSE(pending.empty());
        // The callback leaves the queue before it runs, so a completion that starts another fetch
        // adds to a queue that no longer holds it.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(result);
    }
    std::vector<QUrl> urls;
    std::vector<std::function<void(const UpdateFetchResult&)>> pending;
};

std::string feed(const std::string& version, int build,
                 const std::string& url = "https://tappino.example/r") {
    return R"({"version":")" + version + R"(","build":)" + std::to_string(build) + R"(,"url":")" + url +
           R"("})";
}

class UpdateCheckerTest : public ::testing::Test {
  protected:
    UpdateCheckerTest() {
        // Set in the constructor, before any test body runs, so told holds every notice a test
        // causes.
        m_checker.setOnChange([this](const std::optional<UpdateInfo>& info) {
            told.push_back(info ? info->version : std::string("none"));
        });
    }
    PendingFetcher m_fetcher;
    FakeScheduler m_scheduler;
    // The running program is version 1.2.0, build 12, from tappino.example; m_fetcher and
    // m_scheduler are declared above so they are constructed before the checker that is given
    // them.
    UpdateChecker m_checker{m_fetcher, m_scheduler, "1.2.0", 12, "tappino.example"};
    std::vector<std::string> told;
};

TEST_F(UpdateCheckerTest, FeedUrlIsHttpsOnTheMakersHost) {
    EXPECT_EQ(m_checker.feedURL().toString(), "https://tappino.example/update.json");
}

// Start delay 10s: after 9999ms nothing is fetched, 1ms more starts the first download; the next
// comes after 86400s, not at 86399s.
TEST_F(UpdateCheckerTest, ChecksTenSecondsAfterStartThenDaily) {
    m_checker.setEnabled(true, 10s);
    m_scheduler.advance(9999ms);
    EXPECT_TRUE(m_fetcher.urls.empty());
    m_scheduler.advance(1ms);
    ASSERT_EQ(m_fetcher.urls.size(), 1u);
    EXPECT_EQ(m_fetcher.urls[0], m_checker.feedURL());
    m_fetcher.answer(feed("1.3.0", 13));
    EXPECT_EQ(told, std::vector<std::string>{"1.3.0"});

    m_scheduler.advance(86399s);
    EXPECT_EQ(m_fetcher.urls.size(), 1u);
    m_scheduler.advance(1s);
    EXPECT_EQ(m_fetcher.urls.size(), 2u);
    m_fetcher.answer(feed("1.3.0", 13));
    EXPECT_EQ(told.size(), 1u);  // the same offer again is not told twice
}

// The wall clock jumps 30h while the timer stands still; the second fetch then comes within one
// more hour of timer time, not a full day later.
TEST_F(UpdateCheckerTest, ADayAsleepIsCountedOnTheWallClock) {
    m_checker.setEnabled(true, 0s);
    m_scheduler.advance(0s);
    ASSERT_EQ(m_fetcher.urls.size(), 1u);  // switched on by hand: at once
    m_fetcher.answer(feed("1.0", 1));
    m_scheduler.jumpWallClock(30h);  // suspended overnight: the monotonic clock stood still
    m_scheduler.advance(1h);
    EXPECT_EQ(m_fetcher.urls.size(), 2u);
}

// Every case first puts 9.0 on offer, so a case expecting nothing shows that a readable but
// rejected feed replaces the offer. The host check ignores case but rejects a further label,
// another suffix, a port and any user information, even an empty one.
TEST_F(UpdateCheckerTest, DecidesWhatIsOffered) {
    struct Case {
        const char* name;
        std::string feed;
        bool offered;
    };
    const Case cases[] = {
        {"newer", feed("1.3", 1), true},
        {"newer build of the same version", feed("1.2.0", 13), true},
        {"same version and build", feed("1.2.0", 12), false},
        {"older", feed("1.1.9", 99), false},
        {"host in capitals", feed("2.0", 1, "https://TAPPINO.EXAMPLE/r"), true},
        {"further label in front", feed("2.0", 1, "https://evil.tappino.example/r"), false},
        {"other host", feed("2.0", 1, "https://tappino.example.evil/r"), false},
        {"port", feed("2.0", 1, "https://tappino.example:8443/r"), false},
        {"user information", feed("2.0", 1, "https://me@tappino.example/r"), false},
        {"empty user information", feed("2.0", 1, "https://@tappino.example/r"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switching on again restarts the loop, and a 0s delay with advance(0s) starts a download
        // at once.
        m_checker.setEnabled(true, 0s);
        m_scheduler.advance(0s);
        m_fetcher.answer(feed("9.0", 1));  // something on offer first
        m_checker.setEnabled(true, 0s);
        m_scheduler.advance(0s);
        m_fetcher.answer(c.feed);
        EXPECT_EQ(m_checker.available().has_value(), c.offered);
    }
}

// Unreadable feeds, unlike rejected ones, leave the offer: not JSON, a blank version and a plain
// http URL; so does a failed download. told holds "1.3" only once.
TEST_F(UpdateCheckerTest, FailuresAndUnreadableFeedsKeepTheOffer) {
    m_checker.setEnabled(true, 0s);
    m_scheduler.advance(0s);
    m_fetcher.answer(feed("1.3", 1));
    for (const char* bad : {"not json", R"({"version":" ","url":"https://tappino.example/r"})",
                            R"({"version":"3.0","url":"http://tappino.example/r"})"}) {
        SCOPED_TRACE(bad);
        m_checker.setEnabled(true, 0s);
        m_scheduler.advance(0s);
        m_fetcher.answer(bad);
        EXPECT_EQ(m_checker.available()->version, "1.3");
    }
    m_checker.setEnabled(true, 0s);
    m_scheduler.advance(0s);
    m_fetcher.complete({std::nullopt, UpdateFetchError{UpdateFetchError::Code::badServerResponse, "x"}});
    EXPECT_EQ(m_checker.available()->version, "1.3");
    EXPECT_EQ(told, std::vector<std::string>{"1.3"});
}

// Switching off with nothing offered sends no notice; switching off with an offer sends "none".
TEST_F(UpdateCheckerTest, SwitchingOffClearsTheOfferAndDropsADownloadStillRunning) {
    m_checker.setEnabled(false, 0s);
    EXPECT_TRUE(told.empty());  // nothing was on offer

    m_checker.setEnabled(true, 0s);
    m_scheduler.advance(0s);
    m_fetcher.answer(feed("1.3", 1));
    // 86400s after the first check the second download starts and is left unanswered.
    m_scheduler.advance(86400s);  // the next check starts its download
    ASSERT_EQ(m_fetcher.pending.size(), 1u);
    m_checker.setEnabled(false, 0s);
    EXPECT_EQ(told, (std::vector<std::string>{"1.3", "none"}));
    // A download finishing after the switch-off is ignored, and no later check is scheduled, so
    // 48h later there are still only two fetches.
    m_fetcher.answer(feed("2.0", 1));  // finishes after the switch: changes nothing
    EXPECT_FALSE(m_checker.available());
    EXPECT_EQ(told.size(), 2u);
    m_scheduler.advance(48h);
    EXPECT_EQ(m_fetcher.urls.size(), 2u);  // and the loop is gone
}

// A sleep moves the wall clock on while the timer stands still: the check still comes at the
// exact second, not at the next hourly look.
TEST_F(UpdateCheckerTest, AShortSleepDoesNotDelayTheDailyCheck) {
    m_checker.setEnabled(true, 0s);
    m_scheduler.advance(0s);
    ASSERT_EQ(m_fetcher.urls.size(), 1u);
    m_scheduler.advance(5h);
    m_scheduler.jumpWallClock(30min);  // asleep half an hour
    // The timer has run 23h29m59s, the wall clock 23h59m59s; one second more makes a full day on
    // the wall clock.
    m_scheduler.advance(19h - 30min - 1s);
    EXPECT_EQ(m_fetcher.urls.size(), 1u);
    m_scheduler.advance(1s);
    EXPECT_EQ(m_fetcher.urls.size(), 2u);
}

// checkIfDue fetches at once when a day has passed on the wall clock, then waits a day again;
// while switched off it does nothing.
TEST_F(UpdateCheckerTest, WakingAfterTheDayIsOverChecksAtOnce) {
    m_checker.setEnabled(true, 0s);
    m_scheduler.advance(0s);
    m_scheduler.jumpWallClock(25h);
    m_checker.checkIfDue();  // the resume notice
    EXPECT_EQ(m_fetcher.urls.size(), 2u);
    m_checker.checkIfDue();
    EXPECT_EQ(m_fetcher.urls.size(), 2u) << "the next one is a day away again";
    m_checker.setEnabled(false, 0s);
    m_scheduler.jumpWallClock(25h);
    m_checker.checkIfDue();
    EXPECT_EQ(m_fetcher.urls.size(), 2u) << "switched off";
}

// Enabling twice leaves one loop: a single fetch at 10s.
TEST_F(UpdateCheckerTest, SwitchingOnAgainRestartsTheLoopOnce) {
    m_checker.setEnabled(true, 10s);
    m_checker.setEnabled(true, 10s);
    m_scheduler.advance(10s);
    EXPECT_EQ(m_fetcher.urls.size(), 1u);
}

// fetcher and scheduler outlive the checker here; answering its download after the checker is
// destroyed leaves nothing scheduled.
TEST_F(UpdateCheckerTest, ADownloadEndingAfterTheCheckerIsGoneIsDropped) {
    PendingFetcher fetcher;
    FakeScheduler scheduler;
    {
        UpdateChecker checker(fetcher, scheduler, "1.0", 1, "tappino.example");
        checker.setEnabled(true, 0s);
        scheduler.advance(0s);
    }
    fetcher.answer(feed("2.0", 1));
    EXPECT_EQ(scheduler.pending(), 0u);
}

// Accepted: decimal digits with at most one leading '+'. Empty text, a lone or doubled sign,
// spaces, other characters and a number too large all give 0.
TEST(UpdateCheckerBuild, BuildNumbersAreDecimalOrZero) {
    EXPECT_EQ(UpdateChecker::parseBuild("42"), 42);
    EXPECT_EQ(UpdateChecker::parseBuild("+42"), 42);
    for (const char* bad : {"", "4a", " 4", "x", "99999999999999999999999", "+", "++4", "+-4", "+ 4"})
        EXPECT_EQ(UpdateChecker::parseBuild(bad), 0) << bad;
}

}  // namespace
}  // namespace tappino
