/*
 * Checks the program's entry delegate, which routes opened files, quits, the welcome and settings
 * windows, and memory give-back. The fixture builds an `AppDelegate` over the model and scripted
 * dialogs. Its callbacks count quits, created windows, memory notes and give-backs instead of
 * acting. Tests call `openFiles`, `requestQuit`, `start` and `openSettings`, then `settle` lets
 * the event loop, imports and thread pool run dry before asserting. A separate test checks that
 * `giveBackFreedMemory` leaves text rendering and running pool work unchanged.
 */
#include "support/ArchiveFixture.h"
#include "support/ScriptedDialogs.h"

#include "core/BuiltInSoundSets.h"
#include "ui/entry/AppDelegate.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tappino::test {
namespace {

class AppDelegateTest : public ArchiveFixture {
  protected:
    // The old delegate is dropped first so only one is ever attached. The model is made only when
    // missing, so a second delegate in one run sees the first one's state. The settings window is
    // either a real `SettingsWindow` or a plain widget whose delete-on-close follows
    // `settingsDeleteOnClose`.
    AppDelegate& makeDelegate() {
        delegate.reset();
        if (!model)
            make();
        delegate = std::make_unique<AppDelegate>(
            AppDelegate::Parts{.model = *model,
                               .dialogs = dialogs,
                               .quit = [this] { ++quits; },
                               .makeWelcomeWindow =
                                   [this] {
                                       ++welcomesMade;
                                       return new QWidget;
                                   },
                               .makeSettingsWindow = [this]() -> QWidget* {
                                   ++settingsMade;
                                   if (realSettingsWindow)
                                       return new SettingsWindow(TabContext{*model, dialogs});
                                   auto* window = new QWidget;
                                   window->setAttribute(Qt::WA_DeleteOnClose, settingsDeleteOnClose);
                                   return window;
                               },
                               .noteMemory = [this] { ++notes; },
                               .giveBackMemory = [this] { ++giveBacks; }});
        return *delegate;
    }
    // A new run: the delegate goes before the model it was made with.
    void restart() {
        delegate.reset();
        model.reset();
    }
    // The delegate is destroyed before the base fixture's teardown, so it never outlives the model
    // it refers to.
    void TearDown() override {
        delegate.reset();
        ArchiveFixture::TearDown();
    }
    QStringList alertMessages() const {
        QStringList messages;
        for (const AlertRequest& alert : dialogs.alerts)
            messages.append(alert.message);
        return messages;
    }
    // Lets queued work and the imports run until nothing is left to do.
    void settle() {
        // Waits up to 120 s for imports to finish and the global pool to go idle. The short wait
        // afterwards lets work posted after the last check run.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                return !model->imports().isImporting() &&
                       QThreadPool::globalInstance()->activeThreadCount() == 0;
            },
            120000));
        QTest::qWait(50);
    }
    // The model's set list includes the built-in sets, so they are subtracted to count user sets.
    std::size_t userSets() const { return model->sets().list().size() - BuiltInSoundSets::all().size(); }

    ScriptedDialogs dialogs;
    std::unique_ptr<AppDelegate> delegate;
    int quits = 0;
    int welcomesMade = 0;
    int settingsMade = 0;
    bool settingsDeleteOnClose = false;
    bool realSettingsWindow = false;
    int giveBacks = 0;
    int notes = 0;
};

// Extensions match in any letter case. The two song files together give a single alert, the text
// file gives none, and each archive is offered and imported in order.
TEST_F(AppDelegateTest, OpenedFilesGiveOneSongAlertThenEachArchiveInTurn) {
    AppDelegate& d = makeDelegate();
    dialogs.alertAnswers = {0, 0, 1, 0, 1};  // OK, import A and close, import B and close
    d.openFiles({QString::fromStdString(archive("a.TappinoSet", "A", {0.2})),
                 QStringLiteral("/x/one.tappinosong"), QStringLiteral("/x/notes.txt"),
                 QString::fromStdString(archive("b.tappinoset", "B", {0.2})),
                 QStringLiteral("/x/two.TAPPINOSONG")});
    settle();

    const QStringList expected{"Tappino では曲ファイルを開けません", "音のセット「A」を取り込みますか？",
                               "「A」を取り込みました", "音のセット「B」を取り込みますか？",
                               "「B」を取り込みました"};
    EXPECT_EQ(alertMessages(), expected);
    ASSERT_EQ(userSets(), 2u);
    EXPECT_EQ(model->sets().list().back().name(), "B");
    EXPECT_TRUE(noWorkFolderLeft());
    EXPECT_EQ(quits, 0);
}

// With nothing running, a quit request calls quit at once. With an import running, quit waits
// until the import has finished.
TEST_F(AppDelegateTest, QuitIsImmediateWhenIdleAndWaitsForARunningImport) {
    AppDelegate& idle = makeDelegate();
    idle.requestQuit();
    settle();
    EXPECT_EQ(quits, 1);

    quits = 0;
    AppDelegate& d = makeDelegate();
    std::optional<bool> imported;
    model->imports().importSounds({wav("a.wav", 0.3)}, [&](auto) { imported = true; });
    d.requestQuit();
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 0);
    waitFor(imported);
    settle();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(model->sounds().list().size(), 1u);  // the import was completed, not cut short
}

// Without a tray the settings window is the one screen left: its Ctrl+Q ends the program as the menu's
// 終了 does, closing the dialogs and waiting for a running import.
TEST_F(AppDelegateTest, CtrlQInTheSettingsWindowQuitsAsTheMenuDoes) {
    realSettingsWindow = true;
    AppDelegate& d = makeDelegate();
    d.openSettings();
    QWidget* window = d.settingsWindow();
    ASSERT_TRUE(qobject_cast<SettingsWindow*>(window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::optional<bool> imported;
    model->imports().importSounds({wav("a.wav", 0.3)}, [&](auto) { imported = true; });
    QWidget* const focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : window, Qt::Key_Q, Qt::ControlModifier);
    // The quit is marked pending and open dialogs close at once, but the quit callback waits for
    // the import.
    EXPECT_TRUE(d.quitPending());
    EXPECT_TRUE(dialogs.closed);
    EXPECT_EQ(quits, 0);
    waitFor(imported);
    settle();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(model->sounds().list().size(), 1u);
}

// Whether the quit comes during A's preview or from inside A's confirmation alert, the run ends
// without importing A, never offers B, adds no sound or set, and leaves no work folder behind.
TEST_F(AppDelegateTest, QuitDuringAnArchiveFlowFinishesItWithoutAskingAndStartsNoOther) {
    struct Case {
        const char* name;
        bool duringPreview;  // else while the confirmation is open
    };
    for (const Case& c : {Case{"during the preview", true}, Case{"during the confirmation", false}}) {
        // Each case starts a new run with fresh dialogs, so the two cases cannot affect each
        // other.
        restart();
        dialogs = ScriptedDialogs();
        quits = 0;
        AppDelegate& d = makeDelegate();
        if (!c.duringPreview)
            dialogs.onAlert = [&](const AlertRequest&) { d.requestQuit(); };
        d.openFiles({QString::fromStdString(archive("a.tappinoset", "A", {0.2})),
                     QString::fromStdString(archive("b.tappinoset", "B", {0.2}))});
        if (c.duringPreview) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->imports().isImporting(); }, 30000)) << c.name;
            d.requestQuit();
            EXPECT_EQ(quits, 0) << c.name;
        }
        settle();
        EXPECT_EQ(quits, 1) << c.name;
        EXPECT_EQ(alertMessages(), QStringList{"音のセット「A」を取り込みますか？"}) << c.name;
        EXPECT_EQ(userSets(), 0u) << c.name;
        EXPECT_TRUE(model->sounds().list().empty()) << c.name;
        EXPECT_TRUE(noWorkFolderLeft()) << c.name;
    }
}

// Without permission, `start` shows the welcome window and activates the program once. A second
// `start` after closing neither reopens it nor makes another. When the permission appears, after 2
// s of advanced time, the window hides. A run that already has permission makes no welcome window.
TEST_F(AppDelegateTest, WelcomeWindowOpensOncePerRunWhileThePermissionIsMissing) {
    permission.granted = false;
    AppDelegate& d = makeDelegate();
    d.start();
    ASSERT_NE(d.welcomeWindow(), nullptr);
    EXPECT_TRUE(d.welcomeWindow()->isVisible());
    EXPECT_EQ(dialogs.activations, 1);
    d.welcomeWindow()->close();
    d.start();
    EXPECT_FALSE(d.welcomeWindow()->isVisible());
    EXPECT_EQ(welcomesMade, 1);

    // Shown again, then the permission arrives.
    d.welcomeWindow()->show();
    permission.granted = true;
    advance(2000);
    EXPECT_TRUE(model->status().permissionGranted());
    EXPECT_FALSE(d.welcomeWindow()->isVisible());

    restart();
    welcomesMade = 0;
    AppDelegate& granted = makeDelegate();
    granted.start();
    EXPECT_EQ(welcomesMade, 0);
}

// With delete-on-close off, closing only hides the window, so the second `openSettings` shows the
// same one.
TEST_F(AppDelegateTest, SettingsOpenInOneWindow) {
    AppDelegate& d = makeDelegate();
    d.start();
    EXPECT_FALSE(d.settingsWindow());
    d.openSettings();
    d.settingsWindow()->close();
    d.openSettings();
    EXPECT_EQ(settingsMade, 1);
    EXPECT_TRUE(d.settingsWindow()->isVisible());
}

// The settings window's memory goes back to the system once after each close, from the event loop;
// a window opened again before then holds it back, and the quit of a run gives back nothing.
TEST_F(AppDelegateTest, ClosingTheSettingsWindowGivesItsMemoryBackOnce) {
    // With delete-on-close on, each close destroys the window once deferred deletes are sent, and
    // the delegate's pointer then reads null.
    settingsDeleteOnClose = true;
    AppDelegate& d = makeDelegate();
    d.start();
    auto openAndClose = [&] {
        d.openSettings();
        QCoreApplication::processEvents();
        d.settingsWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(d.settingsWindow(), nullptr);
    };
    openAndClose();
    EXPECT_EQ(notes, 1) << "noted before the window was made";
    EXPECT_EQ(giveBacks, 0) << "not inside the close";
    EXPECT_TRUE(QTest::qWaitFor([&] { return giveBacks == 1; }, 30000));

    openAndClose();
    d.openSettings();
    QTest::qWait(AppDelegate::giveBackDelayMs * 2);
    EXPECT_EQ(giveBacks, 1) << "the window is open again";
    EXPECT_EQ(notes, 2) << "the give-back still due covers both windows: no second note";
    d.settingsWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return giveBacks == 2; }, 30000));
    EXPECT_EQ(settingsMade, 3);

    // Destroying the delegate while a window is open gives nothing back afterwards.
    d.openSettings();
    delegate.reset();
    QTest::qWait(AppDelegate::giveBackDelayMs * 2);
    EXPECT_EQ(giveBacks, 2);
}

// A second start without files hands over an empty list: the running copy shows its settings.
TEST_F(AppDelegateTest, AHandOverWithoutFilesOpensTheSettingsWindow) {
    AppDelegate& d = makeDelegate();
    d.start();
    // An empty list opens settings without any alert. After a quit request, another empty
    // hand-over leaves the settings window hidden.
    d.openFiles({});
    QTest::qWait(0);
    QCoreApplication::processEvents();
    ASSERT_NE(d.settingsWindow(), nullptr);
    EXPECT_TRUE(d.settingsWindow()->isVisible());
    EXPECT_TRUE(dialogs.alerts.empty());
    d.settingsWindow()->close();
    d.requestQuit();
    d.openFiles({});
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.settingsWindow()->isVisible());
}

// Giving memory back drops the font engines and the pool's idle threads: text still on screen (drawn
// each time, or laid out once and kept, as a line edit does), a font still held and text made
// afterwards, Latin and Japanese (a fallback font), look and measure the same, and work running on the
// pool is neither waited for nor cut short.
TEST(GiveBackFreedMemoryTest, TextAndPoolWorkAreTheSameAfterwards) {
    // Mixed Latin and Japanese text makes the fallback font take part in the drawing as well.
    const QString text = QStringLiteral("設定 Settings 音のセット");
    using Make = std::function<std::unique_ptr<QWidget>()>;
    const std::vector<std::pair<const char*, Make>> kinds{
        {"label", [&] { return std::make_unique<QLabel>(text); }},
        {"line edit", [&] { return std::make_unique<QLineEdit>(text); }}};
    auto shown = [](const Make& make) {
        std::unique_ptr<QWidget> widget = make();
        widget->resize(320, 40);
        widget->show();
        return widget;
    };
    std::vector<std::unique_ptr<QWidget>> kept;
    std::vector<QImage> before;
    // Each text widget is grabbed and compared with a blank widget, so the later image equality
    // proves the text is still drawn and not just that both images are empty.
    for (const auto& [name, make] : kinds) {
        kept.push_back(shown(make));
        before.push_back(kept.back()->grab().toImage());
        const auto blank = shown([] { return std::make_unique<QWidget>(); });
        ASSERT_NE(before.back(), blank->grab().toImage()) << name << ": the text is drawn";
    }
    const QFont held = kept.front()->font();
    const int width = QFontMetrics(held).horizontalAdvance(text);

    QSemaphore release;
    std::atomic<bool> finished = false;
    // The pool task blocks until released, for at most 30 s. If `giveBackFreedMemory` waited for
    // pool work, the release would come only after that timeout and `finished` would be false.
    QThreadPool::globalInstance()->start([&] { finished = release.tryAcquire(1, 30000); });
    noteResidentFilePages();
    giveBackFreedMemory();
    release.release();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(finished) << "the running work went on";

    EXPECT_EQ(QFontMetrics(held).horizontalAdvance(text), width) << "still held";
    // Widgets kept across the give-back and widgets made after it must both grab to the images
    // taken before it.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kept[i]->grab().toImage(), before[i]) << kinds[i].first << ": still shown";
        EXPECT_EQ(shown(kinds[i].second)->grab().toImage(), before[i])
            << kinds[i].first << ": made afterwards";
    }
}

}  // namespace
}  // namespace tappino::test
