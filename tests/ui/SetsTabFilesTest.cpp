/*
 * Exercises exporting and importing sound sets from the sets tab. Dialogs are scripted: the
 * fixture's answer lists supply what panels and alerts return, and the records of the panels and
 * alerts opened are checked afterwards. Archives and sound files come from the archive fixture's
 * helpers, and drops go through the fixture's drop helper.
 */
#include "SetsTabFixture.h"

namespace tappino::test {
namespace {

TEST_F(SetsTabTest, ExportSuggestsTheDisplayNameAndWritesTheArchive) {
    make();
    const SoundSet slash = addUserSet("a/b");
    makeTab();
    const QString target = QString::fromStdString(file("out.tappinoset"));
    // The first answer saves to target; the nullopt cancels the second export's panel.
    dialogs.saveAnswers = {target, std::nullopt};
    choose(BuiltInSoundSets::all().front().id())->findChild<QPushButton*>("exportSet")->click();
    ASSERT_EQ(dialogs.savePanels.size(), 1u);
    // The suggestion is the set's display name plus the extension.
    EXPECT_EQ(dialogs.savePanels[0].suggestedName, "静か.tappinoset");
    EXPECT_EQ(dialogs.savePanels[0].extension, "tappinoset");
    // A non-empty file shows the archive was written.
    EXPECT_TRUE(std::filesystem::file_size(target.toStdString()) > 0);
    EXPECT_TRUE(dialogs.alerts.empty());

    // A "/" in a name never turns into a folder; a cancelled panel reports nothing.
    choose(slash.id())->findChild<QPushButton*>("exportSet")->click();
    // The slash in the name becomes a hyphen in the suggestion.
    EXPECT_EQ(dialogs.savePanels[1].suggestedName, "a-b.tappinoset");
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(SetsTabTest, AFailedExportIsReportedWithTheSetsName) {
    make();
    const SoundSet mine = addUserSet("<b>x & y");
    makeTab();
    // A folder that does not exist, so writing the archive fails.
    dialogs.saveAnswers = {QString::fromStdString(file("missing-folder/out.tappinoset"))};
    // Snapshot to show that a failed export leaves the list of sets untouched.
    const auto setsBefore = model->sets().list();
    choose(mine.id())->findChild<QPushButton*>("exportSet")->click();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].style, AlertRequest::Style::warning);
    // The name is quoted verbatim, its markup characters included.
    EXPECT_EQ(dialogs.alerts[0].message, "「<b>x & y」を書き出せませんでした");
    EXPECT_FALSE(dialogs.alerts[0].informativeText.isEmpty());
    EXPECT_EQ(dialogs.buttonTexts(0), QStringList({"OK"}));
    EXPECT_EQ(model->sets().list(), setsBefore);
}

TEST_F(SetsTabTest, DroppedSetFilesRunTheImportFlowOneAfterAnotherAndOtherFilesAreIgnored) {
    make();
    makeTab();
    // The mixed-case extension must still be taken for a set file.
    const std::string first = archive("first.TappinoSet", "一つ目", {0.2});
    const std::string second = archive("second.tappinoset", "二つ目", {0.2});
    const std::string sound = wav("loose.wav", 0.2);
    // Confirm and close the completion alert, twice.
    dialogs.alertAnswers = {0, 1, 0, 1};
    drop({QUrl::fromLocalFile(QString::fromStdString(first)),
          QUrl::fromLocalFile(QString::fromStdString(sound)),
          QUrl::fromLocalFile(QString::fromStdString(second))});
    EXPECT_TRUE(lastDropAccepted);
    // Imports run in the background, so the test waits up to two minutes for the four alerts and
    // the end of importing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 4 && !model->imports().isImporting(); },
                                120000));
    QStringList messages;
    for (const AlertRequest& alert : dialogs.alerts)
        messages << alert.message;
    EXPECT_EQ(messages,
              QStringList({"音のセット「一つ目」を取り込みますか？", "「一つ目」を取り込みました",
                           "音のセット「二つ目」を取り込みますか？", "「二つ目」を取り込みました"}));
    // The rows after the three built-in sets.
    EXPECT_EQ(rowTexts().mid(3), QStringList({"· 一つ目", "· 二つ目"}));
    // The set imported last is chosen, ready to be renamed.
    EXPECT_EQ(editorText(), "· [二つ目] | 適用 書き出す… 削除");
    // Two sounds after both imports; the dropped wav file started no import of its own, as the
    // alert list already shows.
    EXPECT_TRUE(model->sounds().list().size() == 2);
}

TEST_F(SetsTabTest, ADropWithoutFilesIsRefused) {
    makeTab();
    // Text alone carries no file, so the drop is refused outright.
    drop({}, "text only");
    EXPECT_FALSE(lastDropAccepted);
    // A remote URL is no local file: no alert follows and the dialogs record no activation.
    drop({QUrl("https://example.com/a.tappinoset")});
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(dialogs.activations, 0);
}

TEST_F(SetsTabTest, ImportButtonOpensAPanelForOneSetFile) {
    makeTab();
    dialogs.openAnswers = {QStringList{QString::fromStdString(file("broken.tappinoset"))}};
    // Written after the answer is scripted but before the click, so the import reads this content
    // and fails.
    testing::writeText(file("broken.tappinoset"), "not a zip");
    tab->findChild<QPushButton*>("importSet")->click();
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_EQ(dialogs.openPanels[0].message, "取り込む音のセット（.tappinoset）を選んでください");
    EXPECT_EQ(dialogs.openPanels[0].extensions, QStringList({"tappinoset"}));
    EXPECT_FALSE(dialogs.openPanels[0].allowsMultiple);
    EXPECT_FALSE(dialogs.openPanels[0].allowsFolders);

    // While the file is read, importing again is not offered; saving the settings is.
    EXPECT_TRUE(model->imports().isImporting());
    EXPECT_FALSE(tab->findChild<QPushButton*>("importSet")->isEnabled());
    EXPECT_TRUE(tab->findChild<QPushButton*>("saveCurrentAsSet")->isEnabled());
    EXPECT_TRUE(tab->findChild<ImportingIndicator*>("importingIndicator")->isVisible());
    // Waits for the failure alert; afterwards importing is offered again and the indicator is
    // gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.alerts.empty(); }, 120000));
    EXPECT_EQ(dialogs.alerts[0].message, "「broken.tappinoset」を取り込めませんでした");
    EXPECT_TRUE(tab->findChild<QPushButton*>("importSet")->isEnabled());
    EXPECT_FALSE(tab->findChild<ImportingIndicator*>("importingIndicator")->isVisible());
}

}  // namespace
}  // namespace tappino::test
