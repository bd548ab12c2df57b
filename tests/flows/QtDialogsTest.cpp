#include "ui/dialogs/AppChooserDialog.h"
#include "ui/dialogs/QtDialogs.h"
#include "ui/dialogs/TextPromptDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tappino {
namespace {

// Runs `inspect` on the modal dialog once it is up.
void whenShown(std::function<void(QWidget*)> inspect) {
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 30000));
        inspect(QApplication::activeModalWidget());
    });
}

AlertRequest hostileAlert() {
    AlertRequest request;
    request.message = QStringLiteral("「<b>A & B</b>」を取り込めませんでした");
    request.informativeText = QStringLiteral("<i>x</i> & y\n\nz");
    request.buttons = {{QStringLiteral("R & D"), false, false}, {QStringLiteral("キャンセル"), true, false}};
    return request;
}

TEST(QtDialogsTest, AlertShowsNamesLiterallyWithTheFirstButtonAsDefault) {
    QtDialogs dialogs;
    whenShown([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 2);
        QStringList texts;
        for (QAbstractButton* b : buttons)
            texts.append(b->accessibleName());
        EXPECT_TRUE(texts.contains(QStringLiteral("R & D")));
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("R && D"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 0);
}

TEST(QtDialogsTest, ClosingForQuitAnswersTheOpenAndEveryLaterDialogAsCancelled) {
    QtDialogs dialogs;
    whenShown([&dialogs](QWidget*) { dialogs.closeForQuit(); });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);  // never shown
    EXPECT_FALSE(dialogs.promptText(TextPromptRequest{}).has_value());
}

// The message box on screen with this message.
QMessageBox* shownReport(const QString& message) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == message)
            return box;
    }
    return nullptr;
}

// A report (one button, nothing to answer), as at the start for a folder that cannot be written:
// it stays on screen while the event loop, a menu and a question go on, and closing it deletes it.
TEST(QtDialogsTest, ReportBlocksNothingAndGoesWhenClosed) {
    QtDialogs dialogs;
    AlertRequest report;
    report.message = QStringLiteral("設定を保存できません");
    report.informativeText = QStringLiteral("<i>x</i> & y");
    report.buttons = {{QStringLiteral("OK"), true, false}};
    dialogs.activateApp();
    // Were the report run modally, this would end its wait instead of hanging the test.
    bool blocked = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            blocked = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    EXPECT_EQ(dialogs.alert(report), 0);
    EXPECT_FALSE(blocked);
    QPointer<QMessageBox> box = shownReport(report.message);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }

    // The event loop goes on: a queued call runs and a menu's item is triggered by its key.
    bool queuedRan = false;
    QTimer::singleShot(0, [&] { queuedRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedRan; }, 30000));
    QMenu menu;
    int quits = 0;
    QObject::connect(menu.addAction(QStringLiteral("終了")), &QAction::triggered, [&] { ++quits; });
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(quits, 1);
    // A question asked meanwhile is answered as usual.
    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.alert(hostileAlert()), 1);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());

    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 30000));

    // A quit closes the reports still open.
    EXPECT_EQ(dialogs.alert(report), 0);
    box = shownReport(report.message);
    ASSERT_TRUE(box);
    dialogs.closeForQuit();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 30000));
}

TEST(QtDialogsTest, PromptFieldIsFocusedSelectedAndAccepted) {
    QtDialogs dialogs;
    TextPromptRequest request;
    request.message = QStringLiteral("今の設定をセットとして保存");
    request.informativeText = QStringLiteral("セットの名前を入れてください。");
    request.initialText = QStringLiteral("自分のセット");
    request.acceptText = QStringLiteral("保存");
    request.cancelText = QStringLiteral("キャンセル");
    whenShown([](QWidget* w) {
        auto* field = w->findChild<QLineEdit*>(QStringLiteral("promptField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->width(), 240);
        EXPECT_EQ(w->focusWidget(), field);
        EXPECT_EQ(field->selectedText(), QStringLiteral("自分のセット"));
        QTest::keyClicks(field, QStringLiteral("night"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.promptText(request), QStringLiteral("night"));

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(dialogs.promptText(request).has_value());
}

TEST(QtDialogsTest, QuestionsAndReportsCarryTheProgramsIconWarningsTheirSign) {
    QtDialogs dialogs;
    for (const auto style : {AlertRequest::Style::informational, AlertRequest::Style::warning}) {
        AlertRequest request = hostileAlert();
        request.style = style;
        whenShown([style](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            if (style == AlertRequest::Style::informational) {
                EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                EXPECT_FALSE(box->iconPixmap().isNull());
            } else {
                EXPECT_EQ(box->icon(), QMessageBox::Warning);
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        dialogs.alert(request);
    }
}

// The file panels, as Qt's own dialog shows them (the offscreen platform has no desktop chooser).
class FilePanelTest : public ::testing::Test {
  protected:
    FilePanelTest() {
        QDir(root.path()).mkpath(QStringLiteral("sounds/more"));
        for (const char* name :
             {"sounds/a.wav", "sounds/b.tappinoset", "sounds/notes.txt", "sounds/x.desktop"}) {
            QFile file(root.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }

    // The 音 tab's, the セット tab's and the 鳴らさないアプリ tab's panels.
    static OpenPanelRequest soundsPanel() {
        OpenPanelRequest request;
        request.message = QStringLiteral("追加する音のファイルかフォルダを選んでください");
        request.extensions = {QStringLiteral("wav"), QStringLiteral("mp3")};
        request.allowsFolders = true;
        request.allowsMultiple = true;
        return request;
    }
    static OpenPanelRequest setPanel() {
        OpenPanelRequest request;
        request.message = QStringLiteral("取り込む音のセット（.tappinoset）を選んでください");
        request.extensions = {QStringLiteral("tappinoset")};
        return request;
    }
    static OpenPanelRequest appPanel() {
        OpenPanelRequest request;
        request.message = QStringLiteral("鳴らさないアプリを選んでください");
        request.extensions = {QStringLiteral("desktop")};
        request.allowsMultiple = true;
        return request;
    }

    QTemporaryDir root;
};

TEST_F(FilePanelTest, EachPanelShowsItsMessageInJapaneseAndOpensAtHome) {
    QtDialogs dialogs;
    struct Case {
        OpenPanelRequest request;
        QFileDialog::FileMode mode;
        bool ownDialogOnly;
    };
    const Case cases[] = {{soundsPanel(), QFileDialog::ExistingFiles, true},
                          {setPanel(), QFileDialog::ExistingFile, false},
                          {appPanel(), QFileDialog::ExistingFiles, false}};
    for (const Case& c : cases) {
        const std::string what = c.request.message.toStdString();
        whenShown([&c, what](QWidget* w) {
            auto* panel = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(panel, nullptr) << what;
            EXPECT_EQ(panel->windowTitle(), c.request.message) << what;
            auto* message = panel->findChild<QLabel*>(QStringLiteral("panelMessage"));
            ASSERT_NE(message, nullptr) << what;
            EXPECT_EQ(message->text(), c.request.message);
            EXPECT_TRUE(message->isVisible());
            // A line of its own above the folder bar, as wide as the panel.
            auto* folderBar = panel->findChild<QWidget*>(QStringLiteral("lookInCombo"));
            ASSERT_NE(folderBar, nullptr);
            EXPECT_LT(message->geometry().bottom(), folderBar->geometry().top()) << what;
            EXPECT_GT(message->width(), panel->width() / 2) << what;
            EXPECT_EQ(panel->directory().absolutePath(), QDir::homePath()) << what;
            EXPECT_EQ(panel->fileMode(), c.mode) << what;
            EXPECT_EQ(panel->testOption(QFileDialog::DontUseNativeDialog), c.ownDialogOnly) << what;
            EXPECT_EQ(panel->nameFilters().join(u' '), "*." + c.request.extensions.join(" *.")) << what;
            // Qt's own texts in Japanese.
            QStringList buttons;
            for (QAbstractButton* button : panel->findChild<QDialogButtonBox*>()->buttons())
                buttons << button->text();
            EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u',').toStdString();
            QTest::keyClick(panel, Qt::Key_Escape);
        });
        EXPECT_TRUE(dialogs.openPanel(c.request).isEmpty()) << what;
    }
}

// What each panel lets through when the user presses Open, and where it opens the next time.
TEST_F(FilePanelTest, EachPanelAcceptsOnlyWhatItTakesAndRemembersItsFolder) {
    QtDialogs dialogs;
    struct Case {
        OpenPanelRequest request;
        const char* chosen;
        bool accepted;
    };
    const Case cases[] = {
        {soundsPanel(), "sounds/more", true},      {soundsPanel(), "sounds/a.wav", true},
        {setPanel(), "sounds/more", false},        {setPanel(), "sounds/notes.txt", false},
        {setPanel(), "sounds/b.tappinoset", true}, {appPanel(), "sounds/more", false},
        {appPanel(), "sounds/a.wav", false},       {appPanel(), "sounds/x.desktop", true},
    };
    for (const Case& c : cases) {
        const std::string what = c.request.message.toStdString() + " " + c.chosen;
        const QString chosen = path(c.chosen);
        whenShown([chosen, what](QWidget* w) {
            auto* panel = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(panel, nullptr) << what;
            panel->setDirectory(QFileInfo(chosen).absolutePath());
            panel->selectFile(chosen);
            static_cast<QDialog*>(panel)->accept();  // as the Open button does
            if (panel->isVisible()) {
                // Not taken: the panel stays (a folder is opened instead); only Escape ends it.
                QTimer::singleShot(0, panel, [panel] { panel->reject(); });
            }
        });
        const QStringList result = dialogs.openPanel(c.request);
        EXPECT_EQ(result, c.accepted ? QStringList{chosen} : QStringList()) << what;
        // The same panel opens where it was left, another one still at home.
        QString opened;
        whenShown([&opened](QWidget* w) {
            opened = static_cast<QFileDialog*>(w)->directory().absolutePath();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        dialogs.openPanel(c.request);
        if (c.accepted) {
            EXPECT_EQ(opened, QFileInfo(chosen).absolutePath()) << what;
        }
    }
    QString opened;
    whenShown([&opened](QWidget* w) {
        opened = static_cast<QFileDialog*>(w)->directory().absolutePath();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    OpenPanelRequest other;
    other.message = QStringLiteral("別のパネル");
    dialogs.openPanel(other);
    EXPECT_EQ(opened, QDir::homePath());
}

// Runs `inspect` once a modal file dialog is up, polling without blocking the loop that brings it up.
void whenFilePanelShown(std::function<void(QFileDialog*)> inspect) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inspect = std::move(inspect)] {
        if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            inspect(panel);
        }
    });
    poll->start(10);
}

AppChooserRequest chooserRequest(const QString& desktopFile) {
    AppChooserRequest request;
    request.message = QStringLiteral("鳴らさないアプリを選んでください");
    QPixmap red(24, 24);
    red.fill(Qt::red);
    request.apps = {{QStringLiteral("<b>R & D</b>"), QIcon(red), QStringLiteral("/apps/rd.desktop")},
                    {QStringLiteral("端末"), QIcon(red), QStringLiteral("/apps/terminal.desktop")},
                    {QStringLiteral("Text Editor"), QIcon(red), QStringLiteral("/apps/editor.desktop")}};
    request.otherPanel.message = request.message;
    request.otherPanel.extensions = {QStringLiteral("desktop")};
    request.otherPanel.allowsMultiple = true;
    request.otherPanel.directory = QFileInfo(desktopFile).absolutePath();
    return request;
}

// The chooser of installed applications: names as they are, with icons; several at once; typing
// narrows the list; その他… leads to the file panel.
TEST_F(FilePanelTest, AppChooserChoosesSeveralNarrowsAndLeadsToTheFilePanel) {
    QtDialogs dialogs;
    const QString other = path("sounds/x.desktop");
    whenShown([](QWidget* w) {
        auto* chooser = qobject_cast<AppChooserDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), "鳴らさないアプリを選んでください");
        QStringList names;
        for (int i = 0; i < chooser->list()->count(); ++i) {
            names << chooser->list()->item(i)->text();
            EXPECT_FALSE(chooser->list()->item(i)->icon().isNull());
        }
        EXPECT_EQ(names, (QStringList{"<b>R & D</b>", "端末", "Text Editor"}));
        QStringList buttons;
        for (QPushButton* button : chooser->findChildren<QPushButton*>()) {
            buttons << button->text();
            EXPECT_EQ(button->accessibleName(), button->text());
        }
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"その他…", "キャンセル", "開く"}));
        EXPECT_FALSE(chooser->openButton()->isEnabled());
        chooser->list()->item(0)->setSelected(true);
        chooser->list()->item(2)->setSelected(true);
        EXPECT_TRUE(chooser->openButton()->isEnabled());
        chooser->openButton()->click();
    });
    EXPECT_EQ(dialogs.chooseApps(chooserRequest(other)),
              (QStringList{"/apps/rd.desktop", "/apps/editor.desktop"}));

    whenShown([](QWidget* w) {
        auto* chooser = qobject_cast<AppChooserDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        QTest::keyClicks(chooser->filterField(), QStringLiteral("edit"));
        EXPECT_TRUE(chooser->list()->item(0)->isHidden());
        EXPECT_TRUE(chooser->list()->item(1)->isHidden());
        EXPECT_FALSE(chooser->list()->item(2)->isHidden());
        QTest::keyClick(chooser->filterField(), Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.chooseApps(chooserRequest(other)), QStringList{"/apps/editor.desktop"});

    whenShown([other](QWidget* w) {
        whenFilePanelShown([other](QFileDialog* files) {
            EXPECT_EQ(files->windowTitle(), "鳴らさないアプリを選んでください");
            files->selectFile(other);
            static_cast<QDialog*>(files)->accept();
        });
        qobject_cast<AppChooserDialog*>(w)->otherButton()->click();
    });
    EXPECT_EQ(dialogs.chooseApps(chooserRequest(other)), QStringList{other});

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_TRUE(dialogs.chooseApps(chooserRequest(other)).isEmpty());
}

// Pictures of the panels, the chooser and an informational alert under a Japanese font, for people to
// look at; nothing compares pixels.
TEST_F(FilePanelTest, ScreenshotsUnderAJapaneseFont) {
    const QString family = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(family))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QFont saved = QApplication::font();
    QApplication::setFont(QFont(family, 10));
    const QString folder = QStringLiteral(TAPPINO_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    QtDialogs dialogs;
    const auto grabAndClose = [folder](const QString& name) {
        return [folder, name](QWidget* w) {
            QApplication::processEvents();
            EXPECT_TRUE(w->grab().save(folder + name + ".png"));
            QTest::keyClick(w, Qt::Key_Escape);
        };
    };
    OpenPanelRequest sounds = soundsPanel();
    sounds.directory = root.filePath(QStringLiteral("sounds"));
    whenShown(grabAndClose(QStringLiteral("panel-sounds")));
    dialogs.openPanel(sounds);
    OpenPanelRequest set = setPanel();
    set.directory = sounds.directory;
    whenShown(grabAndClose(QStringLiteral("panel-set")));
    dialogs.openPanel(set);
    whenShown(grabAndClose(QStringLiteral("app-chooser")));
    dialogs.chooseApps(chooserRequest(path("sounds/x.desktop")));
    AlertRequest question;
    question.style = AlertRequest::Style::informational;
    question.message = QStringLiteral("音のセット「旅の音」を取り込みますか？");
    question.informativeText =
        QStringLiteral("音 2 個・合計 2.0 秒\n\n中身は設定と音だけで、プログラムは含まれません。");
    question.buttons = {{QStringLiteral("取り込む"), false, false},
                        {QStringLiteral("キャンセル"), true, false}};
    whenShown(grabAndClose(QStringLiteral("alert-import-question")));
    dialogs.alert(question);
    QApplication::setFont(saved);
}

}  // namespace
}  // namespace tappino
