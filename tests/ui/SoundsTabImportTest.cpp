/*
 * Drives the sounds tab's import flow through the fixture's fake dialogs, model and defaults. A
 * click on addSounds opens a file panel, and the panel's queued answer feeds an import that runs
 * in the background; waitUntilIdle then lets it finish. The tests read the report through
 * resultLines and check it against the visible resultLine labels. A drop is checked to import its
 * loose sounds as one batch before handling each set file in drop order. The layout tests check
 * that own sounds stay in one scrolled list view and that imported sounds and their report come
 * into view.
 */
#include "SoundsTabFixture.h"

namespace tappino::test {
namespace {

TEST_F(SoundsTabTest, ResultLinesTellWhatTheImportDid) {
    makeTab();
    std::filesystem::create_directory(file("empty"));
    testing::writeText(file("notes.txt"), "text");
    // openAnswers holds one answer per panel shown, so the first click gets a 0.2 s wav, a 3 s wav
    // and a text file, and the second click gets the empty folder. The expected report follows
    // from this: 2 added, notes.txt skipped as unsupported, and the 3 s sound kept to its first 2
    // seconds.
    dialogs.openAnswers = {{q(wav("短い.wav", 0.2)), q(wav("長い.wav", 3.0)), q(file("notes.txt"))},
                           {q(file("empty"))}};
    tab->findChild<QPushButton*>("addSounds")->click();
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_EQ(dialogs.openPanels[0].message, "追加する音のファイルかフォルダを選んでください");
    EXPECT_TRUE(dialogs.openPanels[0].allowsFiles && dialogs.openPanels[0].allowsFolders &&
                dialogs.openPanels[0].allowsMultiple);
    // These checks run before waitUntilIdle, so they see the tab while the import is still
    // running.
    EXPECT_FALSE(tab->findChild<QPushButton*>("addSounds")->isEnabled());
    EXPECT_TRUE(tab->findChild<ImportingIndicator*>("importingIndicator")->isVisible());
    waitUntilIdle();
    EXPECT_TRUE(tab->findChild<QPushButton*>("addSounds")->isEnabled());
    EXPECT_FALSE(tab->findChild<ImportingIndicator*>("importingIndicator")->isVisible());
    EXPECT_EQ(tab->resultLines(),
              QStringList({"2 件追加しました", "1 件は対応していない形式のため飛ばしました: notes.txt",
                           "1 件は長いので先頭 2 秒だけ使います"}));
    // Hidden resultLine labels are skipped, so the comparison proves that the labels on screen are
    // exactly the report's lines.
    QStringList shown;
    for (QLabel* label : tab->findChildren<QLabel*>("resultLine")) {
        if (label->isVisible())
            shown << label->text();
    }
    EXPECT_EQ(shown, tab->resultLines());

    tab->findChild<QPushButton*>("addSounds")->click();
    waitUntilIdle();
    EXPECT_EQ(tab->resultLines(),
              QStringList({"1 件は取り込めませんでした: empty（音のファイルがありませんでした）"}));

    // A second import while one runs is refused for every file.
    tab->addSounds({q(wav("a.wav", 0.2))});
    // The first call starts an import, and this one comes before waitUntilIdle, so it is refused.
    // The report then holds only the refusal line.
    tab->addSounds({q(file("a.wav"))});
    EXPECT_EQ(tab->resultLines(),
              QStringList({"1 件は取り込めませんでした: a.wav（ほかの取り込みの最中です）"}));
    waitUntilIdle();
    // An empty result still gives one line rather than no report.
    tab->showResults({});
    EXPECT_EQ(tab->resultLines(), QStringList({"取り込む音がありませんでした"}));
}

TEST_F(SoundsTabTest, ADropImportsTheSoundsFirstAsOneImportThenEachSetFileInOrder) {
    makeTab();
    const std::string set = archive("set.TAPPINOSET", "夜", {0.2});
    std::vector<std::string> order;
    // The sounds' changed signal and the alert messages are recorded into one sequence, so the
    // order in which they interleave can be checked.
    QObject::connect(&model->sounds(), &OwnSoundsPart::changed, [&] { order.push_back("sounds"); });
    dialogs.onAlert = [&](const AlertRequest& alert) { order.push_back(alert.message.toStdString()); };
    // The fake dialog uses these answers one per alert, in the order the alerts appear.
    dialogs.alertAnswers = {0, 1};
    drop({q(wav("a.wav", 0.2)), q(set), q(wav("b.wav", 0.2))});
    // The long timeout covers two imports; the wait ends only when both alerts have shown and no
    // import is running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 2 && !model->imports().isImporting(); },
                                120000));
    // Both loose wavs land in a single sounds change ahead of the set's question, even though the
    // set file was dropped between them.
    EXPECT_EQ(order, (std::vector<std::string>{"sounds", "音のセット「夜」を取り込みますか？", "sounds",
                                               "「夜」を取り込みました"}));
    // The report counts only the two loose files; the set's outcome goes to its own alert.
    EXPECT_EQ(tab->resultLines(), QStringList({"2 件追加しました"}));

    // Only set files: the last report stays.
    dialogs.alertAnswers = {1};
    drop({q(set)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 3; }, 120000));
    EXPECT_EQ(tab->resultLines(), QStringList({"2 件追加しました"}));
}

TEST_F(SoundsTabTest, TheTabHoldsNoWidgetPerOwnSound) {
    storeSounds(manySounds(1));
    makeTab();
    // The widget count with one sound is the baseline; equality with 300 sounds shows that rows
    // are not widgets.
    const auto few = tab->findChildren<QWidget*>().size();
    storeSounds(manySounds(300));
    makeTab();
    EXPECT_EQ(tab->findChildren<QWidget*>().size(), few);
    EXPECT_EQ(tab->ownSoundsList()->model()->rowCount(), 300);
    // The list scrolls its rows: the page stays as tall as with one sound.
    EXPECT_LT(tab->ownSoundsList()->height(), 300);
}

TEST_F(SoundsTabTest, OwnSoundsAreInReachAndAnImportShowsItsSoundsAndReport) {
    storeSounds(manySounds(40));
    makeTab();
    // Without scrolling, after the folded built-in list.
    EXPECT_TRUE(inView(tab->ownSoundsList()));
    // The built-in toggle must sit above the own-sounds list in tab coordinates.
    EXPECT_LT(tab->builtInToggle()->mapTo(tab.get(), QPoint()).y(),
              tab->ownSoundsList()->mapTo(tab.get(), QPoint()).y());
    EXPECT_EQ(tab->editor()->findChild<NameField*>()->text(), "音 0");

    dialogs.openAnswers = {{q(wav("雨だれ.wav", 0.2)), q(wav("風.wav", 0.2))}};
    tab->findChild<QPushButton*>("addSounds")->click();
    waitUntilIdle();
    // Lets the selection and scroll that follow the import settle before they are measured.
    QApplication::processEvents();
    ASSERT_EQ(model->sounds().list().size(), 42u);
    // The imported sounds are appended after the 40 existing ones, and the first of them becomes
    // current.
    EXPECT_EQ(tab->ownSoundsList()->currentIndex().row(), 40);
    EXPECT_EQ(tab->editor()->findChild<NameField*>()->text(), "雨だれ");
    const QRect current = tab->ownSoundsList()->visualRect(tab->ownSoundsList()->currentIndex());
    // The selected row must lie inside the viewport, so the list scrolled to it.
    EXPECT_TRUE(tab->ownSoundsList()->viewport()->rect().contains(current));
    QList<QLabel*> report;
    for (QLabel* label : tab->findChildren<QLabel*>("resultLine")) {
        if (label->isVisible())
            report << label;
    }
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(report[0]->text(), "2 件追加しました");
    EXPECT_TRUE(inView(report[0]));
    EXPECT_TRUE(inView(tab->editor()));
}

TEST_F(SoundsTabTest, ScreenshotUnderAJapaneseFont) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    // The application font is saved here and restored at the end; EXPECT failures do not return
    // early, so the restore still runs.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont("Noto Sans CJK JP", 10));
    storeSounds(
        {soundJson("a", "<b>x & y</b> とても長い名前の自分の音", 1.3, -5), soundJson("b", "風", 0.5, 12)});
    makeTab();
    // Shows a report with only a skipped notes.txt, so the screenshot includes a skip line.
    tab->showResults({{}, {{"notes.txt", SoundImporter::unsupportedReason()}}, {}});
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(shots);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab.png"));
    auto* area = tab->findChild<QScrollArea*>();
    // Scrolls to the bottom so the second shot shows the own-sounds part.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab-own-sounds.png"));
    // A sixty-character name and a thousand more sounds, the built-in list unfolded and folded.
    std::vector<nlohmann::json> many = manySounds(1000);
    many.insert(
        many.begin(),
        soundJson("a", QString(QStringLiteral("とても長い名前の自分の音")).repeated(5).toStdString()));
    storeSounds(many);
    makeTab();
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab-1000.png"));
    tab->builtInToggle()->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab-built-in.png"));
    QApplication::setFont(font);
}

}  // namespace
}  // namespace tappino::test
