#include "support/ArchiveFixture.h"
#include "support/ScriptedDialogs.h"

#include "app/library/StoreCleanup.h"
#include "ui/entry/AppDelegate.h"

#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace tappino::test {
namespace {

namespace fs = std::filesystem;

// A store that cannot be written: the change shows, the model says why it is not saved, and the
// user is told once per cause, in Japanese with the folder, until a save works again.
class SaveProblemTest : public ArchiveFixture {
  protected:
    AppDelegate& start() {
        make();
        delegate = std::make_unique<AppDelegate>(AppDelegate::Parts{.model = *model,
                                                                    .dialogs = dialogs,
                                                                    .quit = [] {},
                                                                    .makeWelcomeWindow = nullptr,
                                                                    .makeSettingsWindow = nullptr});
        delegate->start();
        return *delegate;
    }
    void TearDown() override {
        delegate.reset();
        ArchiveFixture::TearDown();
    }
    void change(double volume) {
        DeciderSettings s = model->settings().current();
        s.englishVolume = volume;
        model->settings().set(s);
        // The write of a burst of changes comes a moment later.
        advance(static_cast<int>(SettingsPart::saveDelay.count()));
        QCoreApplication::processEvents();
    }
    ScriptedDialogs dialogs;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(SaveProblemTest, TheUserIsToldOncePerCauseAndTheNextChangeTriesAgain) {
    start();
    defaults.failWrites = true;
    change(0.3);
    change(0.4);
    EXPECT_EQ(model->settings().current().englishVolume, 0.4);
    ASSERT_TRUE(model->status().saveProblem().has_value());
    EXPECT_EQ(model->status().saveProblem()->cause, SaveProblem::Cause::full);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("設定を保存できません（/config）"));
    EXPECT_TRUE(dialogs.alerts[0].informativeText.contains(QStringLiteral("に空きがありません")));

    // Space again: the next change is saved, the problem is gone; a new failure is told anew.
    defaults.failWrites = false;
    change(0.5);
    EXPECT_FALSE(model->status().saveProblem().has_value());
    EXPECT_TRUE(defaults.data("deciderSettings").has_value());
    defaults.failWrites = true;
    change(0.6);
    EXPECT_EQ(dialogs.alerts.size(), 2u);
}

// Sound files that no store lists, found at a start: gone once older than the grace period, kept
// while younger and cleared once their grace period has passed while the program runs; archive work
// folders of this user are gone.
TEST_F(SaveProblemTest, AStartClearsWhatAnInterruptedRunLeft) {
    fs::create_directories(folder.path().toStdString());
    const std::string old = folder.path().toStdString() + "/0a1b2c3d-0000-4000-8000-00000000000a.caf";
    const std::string young = folder.path().toStdString() + "/0a1b2c3d-0000-4000-8000-00000000000b.caf";
    testing::writeText(old, "x");
    testing::writeText(young, "y");
    // The program's wall clock is the scheduler's, virtual here.
    const auto stamp = [this](const std::string& path, std::chrono::system_clock::duration ago) {
        const auto time = std::chrono::system_clock::to_time_t(scheduler.wallNow() - ago);
        const struct timespec times[2] = {{time, 0}, {time, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    stamp(old, std::chrono::hours(1));
    stamp(young, std::chrono::seconds(0));
    fs::create_directories(tmp.path() + "/tappino-set-ABC/set");
    start();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_FALSE(fs::exists(tmp.path() + "/tappino-set-ABC"));
    advance(static_cast<int>(std::chrono::milliseconds(StoreCleanup::defaultGrace).count()) - 60'000);
    EXPECT_TRUE(fs::exists(young));
    advance(62'000);
    EXPECT_FALSE(fs::exists(young));
}

}  // namespace
}  // namespace tappino::test
