#include "support/ArchiveFixture.h"
#include "support/ScriptedDialogs.h"

#include "app/labels/SoundLabels.h"
#include "core/BuiltInSoundSeries.h"
#include "core/BuiltInSoundSets.h"
#include "ui/settings/SeriesRow.h"
#include "ui/settings/SetRow.h"
#include "ui/settings/SetsTab.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/DropZone.h"
#include "ui/widgets/ImportingIndicator.h"
#include "ui/widgets/NameField.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace tappino::test {
namespace {

class SetsTabTest : public ArchiveFixture {
  protected:
    SetsTab& makeTab() {
        if (!model)
            make();
        context = std::make_unique<TabContext>(TabContext{*model, dialogs});
        tab = std::make_unique<SetsTab>(*context);
        tab->resize(700, 520);
        tab->show();
        // Focus moves, and leaves a field, only in the active window.
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        return *tab;
    }
    SoundSet addUserSet(const std::string& name) {
        const SoundSet set = AppModelTestAccess::setStore(*model).add(name, model->settings().current());
        AppModelTestAccess::reloadSets(*model);
        return set;
    }
    QList<SetRow*> visibleRows() const {
        QList<SetRow*> rows;
        for (SetRow* row : tab->findChildren<SetRow*>()) {
            if (row->isVisible())
                rows.append(row);
        }
        return rows;
    }
    SetRow* rowFor(const Uuid& id) const {
        for (SetRow* row : visibleRows()) {
            if (row->set() && row->set()->id() == id)
                return row;
        }
        return nullptr;
    }
    // Each row as "mark name badge | buttons", the mark "✓" or "·".
    QStringList rowTexts() const {
        QStringList texts;
        for (SetRow* row : visibleRows()) {
            QString text = row->findChild<QLabel*>("currentMark")->pixmap().isNull() ? "· " : "✓ ";
            auto* field = row->findChild<NameField*>();
            text += field->isVisible() ? "[" + field->text() + "]"
                                       : row->findChild<QLabel*>("setName")->text() + " " +
                                             row->findChild<QLabel*>("builtInBadge")->text();
            QStringList buttons;
            for (QPushButton* button : row->findChildren<QPushButton*>()) {
                if (button->isVisible())
                    buttons << button->text();
            }
            texts << text + " | " + buttons.join(' ');
        }
        return texts;
    }
    SeriesRow* seriesRow(const SoundSeries& series) const {
        const QString name = soundSeriesDisplayName(series);
        for (SeriesRow* row : tab->findChildren<SeriesRow*>()) {
            if (row->findChild<QLabel*>("seriesName")->text() == name)
                return row;
        }
        return nullptr;
    }
    void drop(const QList<QUrl>& urls, const QString& text = {}) {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        auto* zone = tab->findChild<DropZone*>("setDropZone");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(zone, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropEvent.setAccepted(false);
        QCoreApplication::sendEvent(zone, &dropEvent);
        lastDropAccepted = dropEvent.isAccepted();
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TabContext> context;
    std::unique_ptr<SetsTab> tab;
    bool lastDropAccepted = false;
};

TEST_F(SetsTabTest, BuiltInSetsAreFixedAndTheUsersAreEditableWithOneCurrentMark) {
    make();
    const SoundSet mine = addUserSet("<b>x & y");
    model->sets().apply(mine.id());
    makeTab();
    EXPECT_EQ(rowTexts(),
              QStringList({"· 静か 内蔵 | 適用 書き出す…", "· タイプライター 内蔵 | 適用 書き出す…",
                           "· ゲーム風 内蔵 | 適用 書き出す…", "✓ [<b>x & y] | 適用 書き出す… 削除"}));
    // The mark keeps its place in every row, and tells assistive technologies which set is current.
    for (SetRow* row : visibleRows()) {
        auto* mark = row->findChild<QLabel*>("currentMark");
        EXPECT_EQ(mark->size(), visibleRows().front()->findChild<QLabel*>("currentMark")->size());
        EXPECT_EQ(mark->accessibleName(), row == visibleRows().back() ? "今のセット" : "");
    }

    tab->findChildren<SetRow*>().front()->findChild<QPushButton*>("applySet")->click();
    EXPECT_TRUE(model->sets().isActive(BuiltInSoundSets::all().front().id()));
    EXPECT_TRUE(rowTexts().front().startsWith("✓ 静か"));
    EXPECT_TRUE(rowTexts().back().startsWith("· "));
}

TEST_F(SetsTabTest, NamesCommitOnReturnAlwaysAndOnLeavingOnlyWhenChanged) {
    make();
    const SoundSet mine = addUserSet("旅");
    makeTab();
    auto* field = rowFor(mine.id())->findChild<NameField*>();
    auto storedName = [&] { return AppModelTestAccess::setStore(*model).find(mine.id())->name(); };
    auto* other = rowFor(BuiltInSoundSets::all().front().id())->findChild<QPushButton*>("applySet");
    other->setFocusPolicy(Qt::StrongFocus);

    // Return without a change stores the same name again.
    field->setFocus();
    int writes = defaults.writeCount;
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(defaults.writeCount, writes + 1);
    // Leaving afterwards with the same text commits nothing more.
    other->setFocus();
    EXPECT_EQ(defaults.writeCount, writes + 1);

    // Leaving with a changed text stores it, trimmed; the field shows the stored name.
    field->setFocus();
    field->setText("  山の旅  ");
    other->setFocus();
    EXPECT_EQ(storedName(), "山の旅");
    EXPECT_EQ(field->text(), "山の旅");
    EXPECT_EQ(defaults.writeCount, writes + 2);

    // A blank name keeps the old one, and the field shows it again.
    field->setFocus();
    field->setText("   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(storedName(), "山の旅");
    EXPECT_EQ(field->text(), "山の旅");
    const int afterBlank = defaults.writeCount;
    other->setFocus();
    EXPECT_EQ(defaults.writeCount, afterBlank);
}

TEST_F(SetsTabTest, ExportSuggestsTheDisplayNameAndWritesTheArchive) {
    make();
    const SoundSet slash = addUserSet("a/b");
    makeTab();
    const QString target = QString::fromStdString(file("out.tappinoset"));
    dialogs.saveAnswers = {target, std::nullopt};
    rowFor(BuiltInSoundSets::all().front().id())->findChild<QPushButton*>("exportSet")->click();
    ASSERT_EQ(dialogs.savePanels.size(), 1u);
    EXPECT_EQ(dialogs.savePanels[0].suggestedName, "静か.tappinoset");
    EXPECT_EQ(dialogs.savePanels[0].extension, "tappinoset");
    EXPECT_TRUE(std::filesystem::file_size(target.toStdString()) > 0);
    EXPECT_TRUE(dialogs.alerts.empty());

    // A "/" in a name never turns into a folder; a cancelled panel reports nothing.
    rowFor(slash.id())->findChild<QPushButton*>("exportSet")->click();
    EXPECT_EQ(dialogs.savePanels[1].suggestedName, "a-b.tappinoset");
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(SetsTabTest, AFailedExportIsReportedWithTheSetsName) {
    make();
    const SoundSet mine = addUserSet("<b>x & y");
    makeTab();
    dialogs.saveAnswers = {QString::fromStdString(file("missing-folder/out.tappinoset"))};
    const auto setsBefore = model->sets().list();
    rowFor(mine.id())->findChild<QPushButton*>("exportSet")->click();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].style, AlertRequest::Style::warning);
    EXPECT_EQ(dialogs.alerts[0].message, "「<b>x & y」を書き出せませんでした");
    EXPECT_FALSE(dialogs.alerts[0].informativeText.isEmpty());
    EXPECT_EQ(dialogs.buttonTexts(0), QStringList({"OK"}));
    EXPECT_EQ(model->sets().list(), setsBefore);
}

TEST_F(SetsTabTest, DeleteAsksFirstAndDeletesOnlyOnDelete) {
    make();
    const SoundSet mine = addUserSet("<b>x & y");
    makeTab();
    dialogs.alertAnswers = {1, 0};
    rowFor(mine.id())->findChild<QPushButton*>("deleteSet")->click();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, "セット「<b>x & y」を削除しますか？");
    EXPECT_EQ(dialogs.alerts[0].informativeText, "元には戻せません。");
    EXPECT_EQ(dialogs.buttonTexts(0), QStringList({"削除", "キャンセル"}));
    EXPECT_TRUE(dialogs.alerts[0].buttons[0].isDestructive);
    EXPECT_TRUE(dialogs.alerts[0].buttons[1].isCancel);
    EXPECT_EQ(visibleRows().size(), 4);

    rowFor(mine.id())->findChild<QPushButton*>("deleteSet")->click();
    EXPECT_FALSE(AppModelTestAccess::setStore(*model).find(mine.id()));
    EXPECT_EQ(visibleRows().size(), 3);
}

TEST_F(SetsTabTest, DroppedSetFilesRunTheImportFlowOneAfterAnotherAndOtherFilesAreIgnored) {
    make();
    makeTab();
    const std::string first = archive("first.TappinoSet", "一つ目", {0.2});
    const std::string second = archive("second.tappinoset", "二つ目", {0.2});
    const std::string sound = wav("loose.wav", 0.2);
    // Confirm and close the completion alert, twice.
    dialogs.alertAnswers = {0, 1, 0, 1};
    drop({QUrl::fromLocalFile(QString::fromStdString(first)),
          QUrl::fromLocalFile(QString::fromStdString(sound)),
          QUrl::fromLocalFile(QString::fromStdString(second))});
    EXPECT_TRUE(lastDropAccepted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 4 && !model->imports().isImporting(); },
                                30000));
    QStringList messages;
    for (const AlertRequest& alert : dialogs.alerts)
        messages << alert.message;
    EXPECT_EQ(messages,
              QStringList({"音のセット「一つ目」を取り込みますか？", "「一つ目」を取り込みました",
                           "音のセット「二つ目」を取り込みますか？", "「二つ目」を取り込みました"}));
    EXPECT_EQ(visibleRows().size(), 5);
    EXPECT_TRUE(model->sounds().list().size() == 2);
}

TEST_F(SetsTabTest, ADropWithoutFilesIsRefused) {
    makeTab();
    drop({}, "text only");
    EXPECT_FALSE(lastDropAccepted);
    drop({QUrl("https://example.com/a.tappinoset")});
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(dialogs.activations, 0);
}

TEST_F(SetsTabTest, ImportButtonOpensAPanelForOneSetFile) {
    makeTab();
    dialogs.openAnswers = {QStringList{QString::fromStdString(file("broken.tappinoset"))}};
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.alerts.empty(); }, 30000));
    EXPECT_EQ(dialogs.alerts[0].message, "「broken.tappinoset」を取り込めませんでした");
    EXPECT_TRUE(tab->findChild<QPushButton*>("importSet")->isEnabled());
    EXPECT_FALSE(tab->findChild<ImportingIndicator*>("importingIndicator")->isVisible());
}

TEST_F(SetsTabTest, SaveButtonSavesTheCurrentSettingsAsANewSet) {
    makeTab();
    dialogs.promptAnswers = {QString("夜")};
    tab->findChild<QPushButton*>("saveCurrentAsSet")->click();
    ASSERT_EQ(visibleRows().size(), 4);
    EXPECT_EQ(rowTexts().back(), "✓ [夜] | 適用 書き出す… 削除");
}

TEST_F(SetsTabTest, SeriesRowsShowAppliedAndPreviewStates) {
    makeTab();
    SeriesRow* row = seriesRow(BuiltInSoundSeries::piano());
    ASSERT_TRUE(row);
    auto* apply = row->findChild<QPushButton*>("applySeries");
    EXPECT_EQ(apply->text(), "適用");
    EXPECT_TRUE(row->findChild<QWidget*>("appliedLabel")->isHidden());
    apply->click();
    EXPECT_EQ(apply->text(), "適用中");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(row->findChild<QWidget*>("appliedLabel")->isVisible());
    // Any change to what the series sets makes it applicable again.
    DeciderSettings changed = model->settings().current();
    changed.specialKeys.clear();
    model->settings().set(changed);
    EXPECT_EQ(apply->text(), "適用");
    EXPECT_TRUE(apply->isEnabled());

    // Only the previewed series offers "止める", with the sound it plays now.
    row->findChild<QPushButton*>("previewSeries")->click();
    for (SeriesRow* each : tab->findChildren<SeriesRow*>()) {
        EXPECT_EQ(each->findChild<QPushButton*>("stopPreview")->isVisible(), each == row);
        EXPECT_EQ(each->findChild<QPushButton*>("previewSeries")->isVisible(), each != row);
    }
    EXPECT_TRUE(row->findChild<QWidget*>("playing")->isVisible());
    EXPECT_EQ(row->findChild<QLabel*>("playingSound")->text(),
              soundDisplayName(*model->previewingSound(), model->sounds().list()));
    row->findChild<QPushButton*>("stopPreview")->click();
    EXPECT_TRUE(row->findChild<QPushButton*>("previewSeries")->isVisible());
    EXPECT_FALSE(row->findChild<QWidget*>("playing")->isVisible());
    // The summary lines are the series' own, in order.
    QStringList lines;
    for (QLabel* label : row->findChildren<QLabel*>("summaryLine"))
        lines << label->text();
    EXPECT_EQ(lines, soundSeriesSummaryLines(BuiltInSoundSeries::piano()));
}

TEST_F(SetsTabTest, EveryButtonIsNamedByItsText) {
    make();
    addUserSet("A & B");
    makeTab();
    for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_EQ(button->accessibleName(), button->text());
    }
    EXPECT_EQ(tab->findChild<QLabel*>("seriesNote")->text(),
              "シリーズは音の割り当てだけを替えます。音量・高さ・気づきの工夫などは今のままです。");
}

TEST_F(SetsTabTest, ScreenshotUnderAJapaneseFont) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QFont font = QApplication::font();
    QApplication::setFont(QFont("Noto Sans CJK JP", 10));
    make();
    const SoundSet mine = addUserSet("<b>x & y</b> の長いセットの名前");
    model->sets().apply(mine.id());
    makeTab();
    model->previewSeries(BuiltInSoundSeries::steamLocomotive().id);
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(shots);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sets-tab.png"));
    tab->resize(700, 1900);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sets-tab-whole.png"));
    QApplication::setFont(font);
}

}  // namespace
}  // namespace tappino::test
