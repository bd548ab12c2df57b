/*
 * Checks the tray menu that MenuContent builds from the fixture's model: the order of its items,
 * how they follow model state, and what each one does when triggered. Each test changes the
 * fixture's fake input source, permission, player, running apps or clock. It then either calls
 * advance() or emits a model notification, and compares the texts of the visible actions.
 * Triggered URLs are captured through openURL rather than opened. Tray tests build a TrayIcon on
 * the same model, and the sets tests read the ticks of SetsMenu's set actions.
 */
#include "support/ModelFixture.h"

#include "app/platform/StatusItem.h"
#include "support/ScriptedDialogs.h"
#include "ui/flows/SetFlows.h"
#include "ui/menu/MenuContent.h"
#include "ui/menu/SetsMenu.h"
#include "ui/menu/TrayIcon.h"
#include "ui/widgets/LiteralText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QScreen>
#include <QTest>

namespace tappino::test {
namespace {

class MenuTest : public ModelFixture {
  protected:
    // make() must run first because MenuContent is built over the model it creates; openURL is
    // replaced so that any item that opens a page only appends its URL to opened.
    MenuTest() {
        make();
        content = std::make_unique<MenuContent>(*model);
        content->openURL = [this](const QUrl& url) { opened.push_back(url); };
    }
    // The texts of the visible items, separators as "-".
    QStringList visibleTexts(const QMenu* menu) const {
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            // Hidden actions are skipped, so items that appear only in some states (permission,
            // update, secure input, unreachable output) count only while they show.
            if (action->isVisible())
                texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }
    // Returns the first visible action whose text matches exactly, so a literal "&" must be given
    // as "&&". When none matches, it records a non-fatal failure and returns nullptr.
    QAction* item(const QString& text) const {
        for (QAction* action : content->menu()->actions())
            if (action->isVisible() && action->text() == text)
                return action;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
    std::unique_ptr<MenuContent> content;
    std::vector<QUrl> opened;
};

TEST_F(MenuTest, ShowsTheItemsInOrder) {
    EXPECT_EQ(visibleTexts(content->menu()),
              (QStringList{"Anthy", "-", "鳴らし方", "打ち始めだけ", "常に", "切替直後だけ強い音", "-",
                           "一時停止", "音のセット", "音のテスト", "設定…", "-", "終了"}));
}

// QAction text treats "&" as a mnemonic marker, so a source name with "&" must show as "&&". An
// empty id and name falls back to the unknown-source label.
TEST_F(MenuTest, InputSourceNameIsShownAsItIsOrAsUnknown) {
    input.source = {"ibus:x", "Tom & Jerry"};
    input.announce();
    EXPECT_EQ(visibleTexts(content->menu()).at(0), "Tom && Jerry");
    input.source = {"", ""};
    input.announce();
    EXPECT_EQ(visibleTexts(content->menu()).at(0), "入力ソース不明");
}

// The play modes start on burst. Triggering the already ticked item keeps its tick and leaves
// defaults.writeCount unchanged, so no settings write happens.
TEST_F(MenuTest, PlayModesBehaveAsARadioPair) {
    QAction* burst = item("打ち始めだけ");
    QAction* always = item("常に");
    ASSERT_TRUE(burst && always);
    EXPECT_TRUE(burst->isChecked());
    const int writes = defaults.writeCount;
    burst->trigger();  // the ticked item changes nothing
    EXPECT_TRUE(burst->isChecked());
    EXPECT_EQ(defaults.writeCount, writes);

    // Choosing the other mode moves the tick and stores the raw name "always" under the playMode
    // key.
    always->trigger();
    EXPECT_EQ(model->settings().current().playMode, PlayMode::always);
    EXPECT_TRUE(always->isChecked());
    EXPECT_FALSE(burst->isChecked());
    EXPECT_EQ(storedSettings()->at("playMode"), "always");
}

// The accent option starts on, so one trigger turns it off in the model, the check mark and the
// stored settings.
TEST_F(MenuTest, AccentToggleWritesTheSettings) {
    QAction* accent = item("切替直後だけ強い音");
    ASSERT_TRUE(accent);
    accent->trigger();
    EXPECT_FALSE(model->settings().current().accentOnSwitch);
    EXPECT_FALSE(accent->isChecked());
    EXPECT_EQ(storedSettings()->at("accentOnSwitch"), false);
}

// A 900-second pause swaps the pause submenu for a resume item that carries the end time in
// clockText's form.
TEST_F(MenuTest, PauseItemTurnsIntoResumeWithTheEndTime) {
    model->startPause(900, false);
    const QString time = MenuContent::clockText(*model->pause().date());
    EXPECT_TRUE(
        visibleTexts(content->menu()).contains(QStringLiteral("再開する（%1 まで停止中）").arg(time)));
    EXPECT_FALSE(visibleTexts(content->menu()).contains("一時停止"));

    // Run out while nothing told the menu: it shows the pause submenu again when it opens.
    scheduler.jumpWallClock(std::chrono::seconds(901));
    // Emitting aboutToShow stands in for opening the menu. The wall clock is now past the end
    // while no one notified the menu, so the menu must check the pause itself on opening.
    emit content->menu()->aboutToShow();
    EXPECT_TRUE(visibleTexts(content->menu()).contains("一時停止"));

    model->pauseIndefinitely();
    // An indefinite pause has no end time, so its resume item is just "再開する"; triggering it
    // returns the model to running.
    item("再開する")->trigger();
    EXPECT_EQ(model->pause(), PauseState::running());
}

TEST_F(MenuTest, PauseSubmenuStartsThePauses) {
    QMenu* pauseMenu = item("一時停止")->menu();
    ASSERT_TRUE(pauseMenu);
    EXPECT_EQ(visibleTexts(pauseMenu), (QStringList{"15 分", "1 時間", "再開するまで"}));
    // Index 1 is the one-hour entry, so the pause ends 3600 s after the fake wall clock's now.
    // Index 2 pauses indefinitely and leaves no pause timer.
    pauseMenu->actions().at(1)->trigger();
    EXPECT_EQ(model->pause(), PauseState::until(scheduler.wallNow() + std::chrono::seconds(3600)));
    pauseMenu->actions().at(2)->trigger();
    EXPECT_EQ(model->pause(), PauseState::indefinitely());
    EXPECT_FALSE(AppModelTestAccess::hasPauseTimer(*model));
}

TEST_F(MenuTest, ClockTextIsTwentyFourHourWithLeadingZeros) {
    // tm_isdst -1 lets mktime decide daylight saving. A copy is passed because mktime normalises
    // the struct it gets.
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 0;
    local.tm_mday = 5;
    local.tm_isdst = -1;
    // 9:30 gives "09:30" and 0:00 gives "00:00", so hours and minutes are always two digits in
    // 24-hour form.
    for (const auto& [hour, minute, text] :
         {std::tuple{9, 30, "09:30"}, std::tuple{14, 5, "14:05"}, std::tuple{0, 0, "00:00"}}) {
        local.tm_hour = hour;
        local.tm_min = minute;
        std::tm copy = local;
        EXPECT_EQ(MenuContent::clockText(std::chrono::system_clock::from_time_t(std::mktime(&copy))), text);
    }
}

TEST_F(MenuTest, PermissionItemOnlyWhileMissingAndSoundTestPlays) {
    permission.granted = false;
    // advance() moves the fixture's time so that the model picks up the changed permission; the
    // permission item shows only while access is missing.
    advance(2000);
    EXPECT_TRUE(visibleTexts(content->menu()).contains("キーボードの入力を読む許可…"));
    item("音のテスト")->trigger();
    EXPECT_EQ(player.played.size(), 1u);
    permission.granted = true;
    advance(2000);
    EXPECT_FALSE(visibleTexts(content->menu()).contains("キーボードの入力を読む許可…"));
}

// An available update puts its own item, followed by a separator, at the very top; triggering it
// hands the release URL to openURL.
TEST_F(MenuTest, UpdateItemOpensTheReleasePage) {
    const auto url = Url::parse("https://example.com/releases/2.0");
    AppModelTestAccess::receiveAvailableUpdate(*model, UpdateInfo::make("2.0", 20, *url, std::nullopt));
    EXPECT_EQ(visibleTexts(content->menu()).mid(0, 2), (QStringList{"新しい版があります（2.0）", "-"}));
    item("新しい版があります（2.0）")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://example.com/releases/2.0"));
}

TEST_F(MenuTest, SecureInputNoticeShowsWhatFitsTheHolder) {
    struct Case {
        const char* name;
        std::optional<QString> holder;
        bool isRegular;
        const char* bundleID;
        QStringList expected;
    };
    const QString title = "キー入力が止められています（セキュア入力）";
    const QString generic = "パスワード欄から離れるか、そのアプリを終了すると鳴るようになります";
    // The unnamed holder gets only the generic hint. The terminal bundle gets its own setting hint
    // plus a bring-to-front item. A holder that is not a regular app gets no front or restart
    // items, and an ordinary app gets both.
    const Case cases[] = {
        {"unnamed", std::nullopt, true, "x", {title, generic, "詳しく…", "-"}},
        {"terminal",
         "Terminal",
         true,
         "org.gnome.Terminal",
         {title, "オンにしたのは Terminal のようです",
          "Terminal の「セキュアキーボード入力」をオフにすると鳴るようになります", "Terminal を前面に出す",
          "詳しく…", "-"}},
        {"cannot activate",
         "Vault",
         false,
         "vault",
         {title, "オンにしたのは Vault のようです", generic, "詳しく…", "-"}},
        {"ordinary app",
         "A&B",
         true,
         "ab",
         {title, "オンにしたのは A&&B のようです", generic, "A&&B を前面に出す", "A&&B を再起動", "詳しく…",
          "-"}},
    };
    // Each case adds a new holder with a fresh pid (101, 102, …) and points securePID at it. The
    // notice therefore reflects only that case's app.
    std::int32_t pid = 100;
    for (const Case& c : cases) {
        runningApps.add(++pid, c.holder, c.isRegular, QString::fromLatin1(c.bundleID));
        consoleUsers.securePID = pid;
        advance(2000);
        EXPECT_EQ(visibleTexts(content->menu()).mid(0, static_cast<int>(c.expected.size())), c.expected)
            << c.name;
    }
    // Leaked: only the title changes; "詳しく…" opens the support page.
    front.activate(FrontApp{QStringLiteral("other"), 7});
    // After another app comes to the front and six more seconds pass, the title switches to the
    // "still stopped" wording.
    advance(6000);
    EXPECT_EQ(visibleTexts(content->menu()).at(0), "キー入力が止められたままです（セキュア入力）");
    item("詳しく…")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toString().endsWith("support#secure-input"));
}

TEST_F(MenuTest, SupportPageFollowsTheFirstPreferredLanguage) {
    struct Case {
        QStringList languages;
        const char* path;
    };
    const Case cases[] = {
        {{"ja_JP"}, "/support#secure-input"},
        {{}, "/support#secure-input"},
        {{"en_US", "ja_JP"}, "/en/support#secure-input"},
    };
    for (const Case& c : cases) {
        // The first preferred language decides the path. "ja_JP" or an empty list give the root
        // support page, and "en_US" first gives /en/ even with "ja_JP" after it.
        const QUrl url = MenuContent::supportURL(c.languages);
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.path() + "#" + url.fragment(), QString::fromLatin1(c.path))
            << c.languages.join(",").toStdString();
    }
}

// The quit item only emits quitRequested; acting on it is left to whoever listens.
TEST_F(MenuTest, QuitItemAsksToQuit) {
    bool asked = false;
    QObject::connect(content.get(), &MenuContent::quitRequested, [&] { asked = true; });
    item("終了")->trigger();
    EXPECT_TRUE(asked);
}

// The pause is still on when permission goes missing, yet the icon shows needsPermission, so that
// state wins over paused, and paused wins over english.
TEST_F(MenuTest, TrayIconStateFollowsTheModel) {
    TrayIcon tray(*model);
    input.source = {"xkb:us::eng", "English"};
    input.announce();
    EXPECT_EQ(tray.iconState(), StatusIconState::english);
    model->pauseIndefinitely();
    EXPECT_EQ(tray.iconState(), StatusIconState::paused);
    permission.granted = false;
    advance(2000);
    EXPECT_EQ(tray.iconState(), StatusIconState::needsPermission);
    EXPECT_FALSE(tray.show());  // no tray under the offscreen platform
}

// Records what the tray puts on the desktop's status item.
class TooltipItem final : public StatusItem {
  public:
    // Every StatusItem call is a no-op except setToolTip, and hosted() reports false.
    void start(std::function<void()>) override {}
    bool hosted() const override { return false; }
    void setMenu(QMenu*) override {}
    void setIcon(const QIcon&) override {}
    void setIconThemePath(const QString&) override {}
    void setToolTip(const QString& text) override { toolTip = text; }
    QString toolTip;
};

// While the sound output cannot be reached, its line heads the menu above a separator and replaces
// the tooltip text. The icon keeps showing the input mode, and both return once the output is
// back.
TEST_F(MenuTest, ASoundOutputOutOfReachIsToldInTheMenuAndTheTooltipWhileItLasts) {
    TooltipItem statusItem;
    TrayIcon tray(*model, &statusItem);
    input.source = {"xkb:us::eng", "English"};
    input.announce();
    const QString unreachable = "サウンド出力に接続できません";
    EXPECT_EQ(statusItem.toolTip, "Tappino：英字（鳴る）");
    EXPECT_FALSE(visibleTexts(content->menu()).contains(unreachable));

    player.reachable = false;
    advance(2000);
    EXPECT_EQ(visibleTexts(content->menu()).mid(0, 3), (QStringList{unreachable, "-", "English"}));
    EXPECT_EQ(statusItem.toolTip, "Tappino：" + unreachable);
    EXPECT_EQ(tray.iconState(), StatusIconState::english) << "the picture still shows the input mode";

    player.reachable = true;
    advance(2000);
    EXPECT_EQ(statusItem.toolTip, "Tappino：英字（鳴る）");
    EXPECT_FALSE(visibleTexts(content->menu()).contains(unreachable));
}

// The settings item reaches the app only through TrayIcon::settingsRequested, and a single trigger
// emits it once.
TEST_F(MenuTest, SettingsItemAsksTheEntryForTheSettingsThroughTheTray) {
    TrayIcon tray(*model);
    int asked = 0;
    QObject::connect(&tray, &TrayIcon::settingsRequested, [&] { ++asked; });
    for (QAction* action : tray.menu().menu()->actions())
        if (action->text() == "設定…")
            action->trigger();
    EXPECT_EQ(asked, 1);
}

// The names and ticks of the sets submenu, e.g. "静か", "*A && B".
QStringList setItems(const SetsMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->setActions())
        items.append((action->isChecked() ? "*" : "") + action->text());
    return items;
}

// Three built-in sets come first; saved sets follow them in the order saved.
TEST_F(MenuTest, SetsSubmenuTicksTheCurrentSetAmongEqualOnes) {
    SetsMenu* sets = content->setsMenu();
    EXPECT_EQ(item("音のセット")->menu(), sets);
    const QStringList builtIn = setItems(sets).mid(0, 3);
    EXPECT_EQ(QStringList(builtIn).replaceInStrings("*", ""),
              (QStringList{"静か", "タイプライター", "ゲーム風"}));

    // Two saved sets with equal settings: only the one saved last is ticked.
    model->sets().saveCurrent("A & B");
    model->sets().saveCurrent("<b>C</b>");
    EXPECT_EQ(setItems(sets).mid(3), (QStringList{"A && B", "*<b>C</b>"}));
    // Five set actions are followed by a separator and the save item.
    EXPECT_EQ(visibleTexts(sets).mid(5), (QStringList{"-", "今の設定をセットとして保存…"}));

    // The ticked one chosen again: nothing changes and it stays ticked.
    const int writes = defaults.writeCount;
    // Index 4 is the ticked set; choosing it again writes nothing.
    sets->setActions().at(4)->trigger();
    EXPECT_EQ(setItems(sets).mid(3), (QStringList{"A && B", "*<b>C</b>"}));
    EXPECT_EQ(defaults.writeCount, writes);

    // The equal one: the tick moves. A built-in set: applied.
    sets->setActions().at(3)->trigger();
    EXPECT_EQ(setItems(sets).mid(3), (QStringList{"*A && B", "<b>C</b>"}));
    sets->setActions().at(1)->trigger();
    EXPECT_TRUE(model->sets().isActive(model->sets().list().at(1).id()));
    EXPECT_TRUE(setItems(sets).at(1).startsWith("*"));
    EXPECT_EQ(setItems(sets).filter("*").size(), 1);
}

// A hundred-character name would make the submenu as wide as the screen: it loses its middle, "&" still
// shown literally, and its tooltip holds it whole.
TEST_F(MenuTest, ALongSetNameIsShortenedInTheMiddleAndWholeInItsTooltip) {
    SetsMenu* sets = content->setsMenu();
    // The width before the long name is the baseline for the width limits checked below.
    const int narrow = sets->sizeHint().width();
    // 60 + 35 characters plus "A & B" (5) make exactly 100, so the ellipsis must cut from the
    // middle to keep both the start and the "A && B" end.
    const QString name = QString("始").repeated(60) + QString("中").repeated(35) + "A & B";
    ASSERT_EQ(name.size(), 100);
    model->sets().saveCurrent(name.toStdString());
    QAction* action = sets->setActions().back();
    EXPECT_EQ(action->toolTip(), literalToolTip(name));
    EXPECT_TRUE(sets->toolTipsVisible());
    const QString shown = action->text();
    EXPECT_TRUE(shown.startsWith("始始始")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("A && B")) << shown.toStdString();
    const QRect screen = sets->screen()->availableGeometry();
    // Beyond the baseline, the extra width is capped at half the screen's available width and at
    // 40 times the font's pixel size.
    EXPECT_LE(sets->sizeHint().width(), narrow + screen.width() / 2);
    EXPECT_LE(sets->sizeHint().width(), narrow + 40 * QFontInfo(sets->font()).pixelSize());
    // A rename shows at once, shortened or not.
    model->sets().rename(model->sets().list().back().id(), "短い名前");
    // The rename updates the same action object, and a short name shows unshortened.
    EXPECT_EQ(action->text(), "短い名前");
    EXPECT_EQ(action->toolTip(), literalToolTip(QStringLiteral("短い名前")));

    // Only when this font is installed: the menu pops up with the long name, must fit the
    // available screen area, and is saved as a screenshot. The application font is put back
    // afterwards.
    if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP"))) {
        const QFont font = QApplication::font();
        QApplication::setFont(QFont("Noto Sans CJK JP", 10));
        model->sets().rename(model->sets().list().back().id(), name.toStdString());
        sets->popup(screen.topLeft());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sets));
        EXPECT_TRUE(screen.contains(sets->geometry()));
        const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
        QDir().mkpath(shots);
        EXPECT_TRUE(sets->grab().save(shots + "/menu-sets-long-name.png"));
        sets->close();
        QApplication::setFont(font);
    }
}

// The save item's trigger only emits saveSetRequested through a queued path. No prompt appears
// until the event loop runs, and then the new set is saved and ticked.
TEST_F(MenuTest, SaveAsSetRunsAfterTheMenuHasClosed) {
    ScriptedDialogs dialogs;
    dialogs.promptAnswers.push_back(QStringLiteral("夜用"));
    QObject::connect(content.get(), &MenuContent::saveSetRequested,
                     [&] { runSaveSetDialog(*model, dialogs); });
    const QList<QAction*> items = content->setsMenu()->actions();
    items.last()->trigger();
    EXPECT_TRUE(dialogs.prompts.empty());  // not inside the trigger
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(setItems(content->setsMenu()).last(), "*夜用");
}

}  // namespace
}  // namespace tappino::test
