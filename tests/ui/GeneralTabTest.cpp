/*
 * Tests the general settings tab through the shared tab fixture's model and its fake login item
 * and update fetcher. The tests cover the order of the tab's texts, the login rows following the
 * login-item status, a refused login switch shown literally, and each control writing only its own
 * value. They also check that outside changes reach the controls without a write, and take a
 * screenshot. Login and update-check switches change model status, not stored settings, so they
 * must leave the settings-change count at zero.
 */
#include "UiFixture.h"

#include "app/BuildConfig.h"
#include "ui/settings/GeneralTab.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/Toggle.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace tappino::test {
namespace {

class GeneralTabTest : public TabFixture<GeneralTab> {
  protected:
    // Visibility is judged relative to the tab, so a row hidden inside it reads false even while
    // the tab window is on screen.
    bool shown(const char* name) const { return child<QWidget>(name)->isVisibleTo(tab.get()); }
    // Slices the tab's texts from the login label up to, but not including, the update-check
    // label. For example, with indices 5 and 8, mid(5, 3) keeps the label and the two status rows
    // below it.
    QStringList loginTexts() const {
        const QStringList all = tabTexts(tab.get());
        const qsizetype from = all.indexOf("ログイン時に起動");
        const qsizetype to = all.indexOf("新しい版を確認する");
        return all.mid(from, to - from);
    }
};

TEST_F(GeneralTabTest, TextsInOrderWithTheDefaultSettings) {
    showTab();
    // The caption names the host from the build configuration, so the expected text is assembled
    // the same way rather than written out.
    const QString caption =
        QString::fromUtf8(
            "オンにすると 1 日 1 回、%1 "
            "から最新の版の情報だけを取りに行きます。個人情報や入力した内容は送りません"
            "（ふつうのウェブの通信と同じく、IP アドレスと OS・アプリの版は先方に伝わります）。")
            .arg(QString::fromUtf8(build::makerHost));
    const QStringList all = tabTexts(tab.get());
    // Guards the indexing of the first two entries below.
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all.front(), "## 鳴らし方のおすすめ");
    EXPECT_EQ(all[1], "英字に気づく（標準）");
    const qsizetype loginRow = all.indexOf("ログイン時に起動");
    ASSERT_GT(loginRow, 0);
    // With default settings the steppers read 2.0 seconds and 5 keystrokes, each followed by its
    // minus and plus buttons.
    EXPECT_EQ(all.mid(loginRow), (QStringList{"ログイン時に起動", "新しい版を確認する", caption,
                                              "英字の鳴らし方", "[打ち始めだけ]", "手が止まったとみなす秒数",
                                              "2.0 秒", "−", "+", "打ち始めに鳴らす打数", "5 打", "−", "+"}));
    // Every control must carry an accessible name; on failure the unnamed ones are printed.
    EXPECT_TRUE(unnamedControls(tab.get()).isEmpty()) << unnamedControls(tab.get()).join(", ").toStdString();
}

TEST_F(GeneralTabTest, TheLoginRowsFollowTheModel) {
    // Approval is never needed for an autostart entry; a portal-based item could still report it.
    login.current = LoginItemStatus::requiresApproval;
    // The model is rebuilt after the fake status is set, so the new model starts from that status.
    make();
    showTab();
    EXPECT_EQ(loginTexts(),
              (QStringList{"ログイン時に起動",
                           "ログイン時の起動は、システム設定でオフになっているか、許可が必要です",
                           "システム設定を開く"}));
    EXPECT_FALSE(child<QCheckBox>("launchAtLogin")->isChecked());

    // Approved outside the program: read again when the program becomes active.
    login.current = LoginItemStatus::enabled;
    // Approval given outside the program is only seen when the application becomes active again,
    // which this emit simulates.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(loginTexts(), QStringList{"ログイン時に起動"});
    EXPECT_TRUE(child<QCheckBox>("launchAtLogin")->isChecked());

    // While hidden the tab does not listen; showing it again reads the status.
    tab->hide();
    login.current = LoginItemStatus::requiresApproval;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // A hidden tab ignores activation, so the model has not re-read the status yet; showing the
    // tab reads it.
    EXPECT_FALSE(model->status().loginItemNeedsApproval());
    tab->show();
    EXPECT_TRUE(shown("loginItemApproval"));
}

TEST_F(GeneralTabTest, ARefusedSwitchShowsTheSystemsWordsLiterallyInRed) {
    // The markup and ampersand must come out verbatim in a plain-text label, not be rendered as
    // HTML.
    login.failure = QStringLiteral("<b>Denied</b> & locked");
    showTab();
    child<QCheckBox>("launchAtLogin")->click();
    EXPECT_EQ(loginTexts(),
              (QStringList{"ログイン時に起動",
                           "ログイン時の起動を切り替えられませんでした: <b>Denied</b> & locked"}));
    auto* error = child<QLabel>("loginItemError");
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(0xc0, 0x1c, 0x28));

    // Clearing the failure and clicking twice turns the switch on and back off; the error row
    // hides, and no setting is written because the switch is model status.
    login.failure.reset();
    child<QCheckBox>("launchAtLogin")->click();
    child<QCheckBox>("launchAtLogin")->click();
    EXPECT_FALSE(shown("loginItemError"));
    EXPECT_EQ(settingsWrites(), 0);
}

TEST_F(GeneralTabTest, EachControlWritesItsOwnValueOnce) {
    struct Case {
        const char* name;
        std::function<void(GeneralTab&)> edit;
        std::function<void(DeciderSettings&)> expected;  // none: a model value, not a setting
    };
    const std::vector<Case> cases{
        {"play mode", [](GeneralTab& t) { emit t.findChild<QComboBox*>("playMode")->activated(1); },
         [](DeciderSettings& s) { s.playMode = PlayMode::always; }},
        {"rest time",
         [](GeneralTab& t) { t.findChild<StepperRow*>("burstIdleSeconds")->upButton()->click(); },
         [](DeciderSettings& s) { s.burstIdleSeconds = 2.5; }},
        {"key count", [](GeneralTab& t) { t.findChild<StepperRow*>("burstKeyCount")->downButton()->click(); },
         [](DeciderSettings& s) { s.burstKeyCount = 4; }},
        {"launch at login", [](GeneralTab& t) { t.findChild<QCheckBox*>("launchAtLogin")->click(); },
         nullptr},
        {"update check", [](GeneralTab& t) { t.findChild<QCheckBox*>("checkForUpdates")->click(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        // The spy is recreated on each loop because make() replaced the model it watched.
        settingsChanges = std::make_unique<QSignalSpy>(&model->settings(), &SettingsPart::changed);
        showTab();
        // These flags pick which of the two status values the case is expected to change.
        const bool launching = c.name == std::string("launch at login");
        const bool checking = c.name == std::string("update check");
        const bool launchBefore = model->status().launchAtLogin();
        const int registrations = login.registrations + login.unregistrations;
        fetcher.fetches = 0;
        DeciderSettings expected = model->settings().current();
        c.edit(*tab);
        advance(0);
        if (c.expected)
            c.expected(expected);
        EXPECT_EQ(settingsWrites(), c.expected ? 1 : 0);
        EXPECT_EQ(model->settings().current(), expected);
        // The launch state flips only in the launch case: for example, before false and launching
        // true gives an expected true.
        EXPECT_EQ(model->status().launchAtLogin(), launchBefore != launching);
        EXPECT_EQ(login.registrations + login.unregistrations, registrations + (launching ? 1 : 0));
        // The update check is expected on only in its own case, so it starts off.
        EXPECT_EQ(model->status().checkForUpdates(), checking);
        // Switching the check on fetches the feed at once.
        EXPECT_EQ(fetcher.fetches, checking ? 1 : 0);
    }
}

TEST_F(GeneralTabTest, ChangesMadeElsewhereShowWithoutAWrite) {
    showTab();
    editSettings(*model, [](DeciderSettings& s) {
        s.playMode = PlayMode::always;
        s.burstIdleSeconds = 10.0;
        s.burstKeyCount = 1;
    });
    model->status().setCheckForUpdates(true);
    // The single write comes from the settings edit; setting the update check goes through status
    // and adds none.
    EXPECT_EQ(settingsWrites(), 1);
    EXPECT_EQ(child<QComboBox>("playMode")->currentText(), "常に");
    auto* seconds = child<StepperRow>("burstIdleSeconds");
    auto* count = child<StepperRow>("burstKeyCount");
    EXPECT_EQ(seconds->valueLabel()->text(), "10.0 秒");
    // 10.0 seconds and 1 keystroke sit at the steppers' limits, so the buttons that would pass
    // them are disabled.
    EXPECT_FALSE(seconds->upButton()->isEnabled());
    EXPECT_EQ(count->valueLabel()->text(), "1 打");
    EXPECT_FALSE(count->downButton()->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("checkForUpdates")->isChecked());
    EXPECT_EQ(child<QComboBox>("playMode")->count(), 2);
    EXPECT_EQ(child<QComboBox>("playMode")->itemText(0), "打ち始めだけ");
}

TEST_F(GeneralTabTest, ScreenshotUnderAJapaneseFont) {
    // Combines a pending approval, a refused switch and a flipped launch state so the screenshot
    // shows every login row at once.
    login.current = LoginItemStatus::requiresApproval;
    login.failure = QStringLiteral("Permission denied");
    make();
    model->status().setLaunchAtLogin(!model->status().launchAtLogin());
    if (!saveTabScreenshot(context(), SettingsTab::general, QStringLiteral("general-tab")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
}

}  // namespace
}  // namespace tappino::test
