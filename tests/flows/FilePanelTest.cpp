/*
 * Drives the program's open panels and application chooser for real through QtDialogs, inspecting
 * each modal dialog from a callback queued before the blocking call that shows it. A fixture
 * builds a temporary folder of sample files, and three request builders describe the sound, set
 * and application panels. Each test checks what a dialog shows, what a press of Open or Escape
 * returns, and where a panel reopens. listedFiles waits for the asynchronous file model to fill
 * before columns are measured, and whenFilePanelShown catches a file panel opened from inside the
 * already modal chooser; the last test only saves screenshots.
 */
#include "flows/DialogTestSupport.h"

#include "ui/dialogs/AppChooserDialog.h"
#include "ui/dialogs/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace tappino {
namespace {

using test::whenShown;

// The panel's list of files once it shows every entry of its folder with its type, and its columns.
QTreeView* listedFiles(QFileDialog* panel, int entries) {
    // Both children are found by Qt's own object names; if either is absent the result is null,
    // and callers then fail an assertion instead of dereferencing it.
    auto* view = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = panel->findChild<QFileSystemModel*>();
    if (!view || !model)
        return nullptr;
    // QFileSystemModel fills rows and their texts asynchronously, so this polls, processing
    // events, for up to 30 s until at least `entries` rows exist and every row's column 2, the
    // Type column, is non-empty; a timeout yields null.
    const bool listed = QTest::qWaitFor(
        [&] {
            const QModelIndex root = view->rootIndex();
            if (model->rowCount(root) < entries)
                return false;
            for (int row = 0; row < model->rowCount(root); ++row) {
                if (model->index(row, 2, root).data().toString().isEmpty())
                    return false;
            }
            return true;
        },
        30000);
    return listed ? view : nullptr;
}

// The file panels, as Qt's own dialog shows them (the offscreen platform has no desktop chooser).
class FilePanelTest : public ::testing::Test {
  protected:
    // Builds sounds/ with a subfolder and four empty files, one for each kind the panels filter
    // on: a sound, a set, a text file and a desktop entry; a failed open is reported but does not
    // stop the test.
    FilePanelTest() {
        QDir(root.path()).mkpath(QStringLiteral("sounds/more"));
        for (const char* name :
             {"sounds/a.wav", "sounds/b.tappinoset", "sounds/notes.txt", "sounds/x.desktop"}) {
            QFile file(root.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Absolute path under the temporary root, e.g. path("sounds/a.wav").
    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }

    // The 音 tab's, the セット tab's and the 鳴らさないアプリ tab's panels.
    static OpenPanelRequest soundsPanel() {
        OpenPanelRequest request;
        request.message = QStringLiteral("追加する音のファイルかフォルダを選んでください");
        request.extensions = {QStringLiteral("wav"), QStringLiteral("mp3")};
        // Folders may be chosen here, which is why sounds/more is expected to be taken by this
        // panel and refused by the other two.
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

    // Removed with its contents when the fixture is destroyed after each test.
    QTemporaryDir root;
};

TEST_F(FilePanelTest, EachPanelShowsItsMessageInJapaneseAndOpensAtHome) {
    QtDialogs dialogs;
    struct Case {
        OpenPanelRequest request;
        QFileDialog::FileMode mode;
        bool ownDialogOnly;
    };
    // Only the sounds panel is expected to force Qt's own dialog, and only the set panel takes a
    // single file.
    const Case cases[] = {{soundsPanel(), QFileDialog::ExistingFiles, true},
                          {setPanel(), QFileDialog::ExistingFile, false},
                          {appPanel(), QFileDialog::ExistingFiles, false}};
    for (const Case& c : cases) {
        const std::string what = c.request.message.toStdString();
        // Registered before openPanel, which blocks until the panel closes; c outlives that call,
        // so the reference stays valid while the callback runs.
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
            // bottom() is inclusive in Qt geometry, so strictly less means the label ends above
            // the folder combo's first row; a width over half the panel rules out a label squeezed
            // beside other controls.
            EXPECT_LT(message->geometry().bottom(), folderBar->geometry().top()) << what;
            EXPECT_GT(message->width(), panel->width() / 2) << what;
            EXPECT_EQ(panel->directory().absolutePath(), QDir::homePath()) << what;
            EXPECT_EQ(panel->fileMode(), c.mode) << what;
            EXPECT_EQ(panel->testOption(QFileDialog::DontUseNativeDialog), c.ownDialogOnly) << what;
            // Expected filters come from the extensions: wav and mp3 give "*.wav *.mp3", and
            // desktop gives "*.desktop".
            EXPECT_EQ(panel->nameFilters().join(u' '), "*." + c.request.extensions.join(" *.")) << what;
            // Qt's own texts in Japanese.
            QStringList buttons;
            for (QAbstractButton* button : panel->findChild<QDialogButtonBox*>()->buttons())
                buttons << button->text();
            // A Qt-supplied button text, not one from the request, shows that Qt's own Japanese
            // translations are in use.
            EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u',').toStdString();
            QTest::keyClick(panel, Qt::Key_Escape);
        });
        // Escape cancelled the panel, so the result must be an empty list.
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
    // Folders are taken only by the sounds panel; files only when their extension is in the
    // panel's list.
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
            // Entering the chosen entry's parent folder first lets selectFile find it among the
            // listed entries.
            panel->setDirectory(QFileInfo(chosen).absolutePath());
            panel->selectFile(chosen);
            static_cast<QDialog*>(panel)->accept();  // as the Open button does
            if (panel->isVisible()) {
                // Not taken: the panel stays (a folder is opened instead); only Escape ends it.
                QTimer::singleShot(0, panel, [panel] { panel->reject(); });
            }
        });
        const QStringList result = dialogs.openPanel(c.request);
        // A taken choice comes back as its absolute path alone.
        EXPECT_EQ(result, c.accepted ? QStringList{chosen} : QStringList()) << what;
        // The same panel opens where it was left, another one still at home.
        QString opened;
        // A second opening of the same request, only to read the folder it starts in.
        whenShown([&opened](QWidget* w) {
            opened = static_cast<QFileDialog*>(w)->directory().absolutePath();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        dialogs.openPanel(c.request);
        // After a refused choice the panel may have navigated into a folder, so only taken choices
        // fix the expected starting folder.
        if (c.accepted) {
            EXPECT_EQ(opened, QFileInfo(chosen).absolutePath()) << what;
        }
    }
    QString opened;
    whenShown([&opened](QWidget* w) {
        opened = static_cast<QFileDialog*>(w)->directory().absolutePath();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // A message no case used, so this panel has no remembered folder and must open at home.
    OpenPanelRequest other;
    other.message = QStringLiteral("別のパネル");
    dialogs.openPanel(other);
    EXPECT_EQ(opened, QDir::homePath());
}

// Under a Japanese locale a folder's type is Japanese as the files' are (both from the MIME
// database), and the size, type and date columns show whole.
TEST_F(FilePanelTest, PanelNamesTypesInTheDesktopsLanguageAndShowsItsColumnsWhole) {
    // The default locale is process-wide; it is saved here and restored after the dialog returns.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QFile big(path("sounds/とても長い名前の効果音ファイル.wav"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 77,100 bytes (75 × 1024 + 300), so the size column has a non-zero, multi-digit size to fit,
    // while the long Japanese name tests the name column.
    big.write(QByteArray(75 * 1024 + 300, '\0'));
    big.close();
    QtDialogs dialogs;
    OpenPanelRequest sounds = soundsPanel();
    // Opens directly in sounds/ rather than at home.
    sounds.directory = path("sounds");
    whenShown([](QWidget* w) {
        auto* panel = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(panel, nullptr);
        // Rejects on every exit from the lambda, including a failed ASSERT, so openPanel returns
        // instead of waiting forever.
        const auto closeAtEnd = qScopeGuard([panel] { panel->reject(); });
        // The folder and the two sound files; the panel hides the other types.
        QTreeView* view = listedFiles(panel, 3);
        ASSERT_NE(view, nullptr);
        const QMimeDatabase mime;
        // The expected folder type comes from the same MIME database, so the loop holds whether or
        // not that database has translations.
        const QString folderType = mime.mimeTypeForName("inode/directory").comment();
        auto* files = qobject_cast<QFileSystemModel*>(view->model());
        ASSERT_NE(files, nullptr);
        const QModelIndex top = view->rootIndex();
        for (int row = 0; row < files->rowCount(top); ++row) {
            const QModelIndex entry = files->index(row, 0, top);
            const QString type = files->index(row, 2, top).data().toString();
            const QString expected =
                files->isDir(entry) ? folderType : mime.mimeTypeForFile(files->fileInfo(entry)).comment();
            EXPECT_EQ(type, expected) << files->fileName(entry).toStdString();
        }
        // The desktop's MIME database has Japanese names where shared-mime-info is installed.
        if (QFile::exists("/usr/share/mime/inode/directory.xml")) {
            EXPECT_EQ(folderType, "フォルダー");
        }
        QHeaderView* header = view->header();
        QAbstractItemView* const list = view;  // sizeHintForColumn is public here
        // Each column after the name must reach its content hint, the whole header must fit the
        // viewport so nothing scrolls sideways, and the name column must keep at least half its
        // hint; sizeHintForColumn called through the base pointer still dispatches to the tree
        // view's override.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (int column = 1; column < header->count(); ++column) {
                    if (header->sectionSize(column) < list->sizeHintForColumn(column))
                        return false;
                }
                return header->length() <= view->viewport()->width() &&
                       header->sectionSize(0) >= list->sizeHintForColumn(0) / 2;
            },
            30000));
        // The places on the left are not cut either.
        auto* places = panel->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        ASSERT_NE(places, nullptr);
        // The sidebar's viewport must be as wide as its widest place entry.
        EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0));
    });
    dialogs.openPanel(sounds);
    QLocale::setDefault(saved);
}

// Runs `inspect` once a modal file dialog is up, polling without blocking the loop that brings it up.
void whenFilePanelShown(std::function<void(QFileDialog*)> inspect) {
    // A repeating 10 ms timer instead of whenShown, because the chooser is already the active
    // modal widget and would be handed over at once; this waits for a QFileDialog specifically.
    // stop() keeps it from firing again, and deleteLater frees it after its one successful call.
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

// Three apps whose names test literal display: markup with an ampersand, Japanese, and plain
// English; the その他… panel takes several .desktop files and opens in the folder of desktopFile.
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
        // Names appear exactly as given, markup and ampersand included, in request order.
        EXPECT_EQ(names, (QStringList{"<b>R & D</b>", "端末", "Text Editor"}));
        QStringList buttons;
        for (QPushButton* button : chooser->findChildren<QPushButton*>()) {
            buttons << button->text();
            EXPECT_EQ(button->accessibleName(), button->text());
        }
        buttons.sort();
        // Sorted, so the buttons' order in the layout does not matter.
        EXPECT_EQ(buttons, (QStringList{"その他…", "キャンセル", "開く"}));
        // Open stays disabled until an item is selected.
        EXPECT_FALSE(chooser->openButton()->isEnabled());
        chooser->list()->item(0)->setSelected(true);
        chooser->list()->item(2)->setSelected(true);
        EXPECT_TRUE(chooser->openButton()->isEnabled());
        chooser->openButton()->click();
    });
    // Items 0 and 2 were selected, so the paths of the first and third apps come back.
    EXPECT_EQ(dialogs.chooseApps(chooserRequest(other)),
              (QStringList{"/apps/rd.desktop", "/apps/editor.desktop"}));

    whenShown([](QWidget* w) {
        auto* chooser = qobject_cast<AppChooserDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        // Typing edit leaves only Text Editor visible; Return in the filter field then opens that
        // single match.
        QTest::keyClicks(chooser->filterField(), QStringLiteral("edit"));
        EXPECT_TRUE(chooser->list()->item(0)->isHidden());
        EXPECT_TRUE(chooser->list()->item(1)->isHidden());
        EXPECT_FALSE(chooser->list()->item(2)->isHidden());
        QTest::keyClick(chooser->filterField(), Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.chooseApps(chooserRequest(other)), QStringList{"/apps/editor.desktop"});

    whenShown([other](QWidget* w) {
        // Registered before the click, because otherButton()->click() blocks inside the file
        // panel's own event loop.
        whenFilePanelShown([other](QFileDialog* files) {
            EXPECT_EQ(files->windowTitle(), "鳴らさないアプリを選んでください");
            // Typed, as selectFile leaves the name field alone while it has the focus.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(other);
            static_cast<QDialog*>(files)->accept();
        });
        qobject_cast<AppChooserDialog*>(w)->otherButton()->click();
    });
    // The typed path is returned on its own, without any entry from the chooser's list.
    EXPECT_EQ(dialogs.chooseApps(chooserRequest(other)), QStringList{other});

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // Escape on the chooser yields an empty list.
    EXPECT_TRUE(dialogs.chooseApps(chooserRequest(other)).isEmpty());
}

// Pictures of the panels, the chooser and an informational alert under a Japanese font, for people to
// look at; nothing compares pixels.
TEST_F(FilePanelTest, ScreenshotsUnderAJapaneseFont) {
    const QString family = QStringLiteral("Noto Sans CJK JP");
    // The test runs only where this font family is installed.
    if (!QFontDatabase::families().contains(family))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QFont saved = QApplication::font();
    // Application font and default locale are both global; they are saved here and restored after
    // the last dialog.
    QApplication::setFont(QFont(family, 10));
    // TAPPINO_BINARY_DIR is a string literal defined by the build, joined at compile time with the
    // subfolder name.
    const QString folder = QStringLiteral(TAPPINO_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    QtDialogs dialogs;
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Returns a fresh callback per picture: file panels first get time to list at least one entry,
    // pending events are processed so the grab shows a painted dialog, and Escape closes it so the
    // blocking call returns.
    const auto grabAndClose = [folder](const QString& name) {
        return [folder, name](QWidget* w) {
            if (auto* panel = qobject_cast<QFileDialog*>(w)) {
                EXPECT_NE(listedFiles(panel, 1), nullptr);
            }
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
    // A two-button question, so whenShown finds it as the modal widget; its answer is not checked.
    dialogs.alert(question);
    QApplication::setFont(saved);
    QLocale::setDefault(savedLocale);
}

}  // namespace
}  // namespace tappino
