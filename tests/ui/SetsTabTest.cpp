/*
 * Tests the sets tab's list and the editor of the chosen set: which set carries the current mark,
 * how names are committed, deleting after a confirmation, saving the settings as a new set, the
 * series rows, accessible names, keyboard reach, long names and a long list. Most checks compare
 * the fixture's rowTexts and editorText strings, count stores through defaults.writeCount, or look
 * straight into the set store.
 */
#include "SetsTabFixture.h"

#include "ui/widgets/LiteralText.h"

namespace tappino::test {
namespace {

TEST_F(SetsTabTest, BuiltInSetsAreFixedAndTheUsersAreEditableWithOneCurrentMark) {
    make();
    // A name with markup characters, which rows and editor must carry as typed.
    const SoundSet mine = addUserSet("<b>x & y");
    // Applied before the tab exists, so the tab opens with this set chosen.
    model->sets().apply(mine.id());
    makeTab();
    EXPECT_EQ(rowTexts(),
              QStringList({"· 静か 内蔵", "· タイプライター 内蔵", "· ゲーム風 内蔵", "✓ <b>x & y"}));
    // The current set is chosen first; each set shows its own controls when chosen.
    EXPECT_EQ(editorText(), "✓ [<b>x & y] | 適用 書き出す… 削除");
    QStringList controls;
    // Visits every set in list order: the three built-ins, then the user set.
    for (const SoundSet& set : model->sets().list()) {
        choose(set.id());
        controls << editorText();
    }
    EXPECT_EQ(controls,
              QStringList({"· 静か 内蔵 | 適用 書き出す…", "· タイプライター 内蔵 | 適用 書き出す…",
                           "· ゲーム風 内蔵 | 適用 書き出す…", "✓ [<b>x & y] | 適用 書き出す… 削除"}));
    // The mark tells assistive technologies which set is current, in the list and beside the controls.
    auto* mark = tab->editor()->findChild<QLabel*>("currentMark");
    // Taken while the mark is shown, to compare once it is hidden.
    const QSize markSize = mark->size();
    EXPECT_EQ(mark->accessibleName(), "今のセット");
    // Row descriptions: the badge word for a built-in, the current word for the current set, and
    // both joined by a space when the current set is built-in, as after the apply below.
    EXPECT_EQ(sets().index(0).data(Qt::AccessibleDescriptionRole).toString(), "内蔵");
    EXPECT_EQ(sets().index(3).data(Qt::AccessibleDescriptionRole).toString(), "今のセット");

    // Applying the first built-in moves the mark to it in the list and in the editor.
    choose(BuiltInSoundSets::all().front().id())->findChild<QPushButton*>("applySet")->click();
    EXPECT_TRUE(model->sets().isActive(BuiltInSoundSets::all().front().id()));
    EXPECT_EQ(rowTexts(),
              QStringList({"✓ 静か 内蔵", "· タイプライター 内蔵", "· ゲーム風 内蔵", "· <b>x & y"}));
    EXPECT_EQ(editorText(), "✓ 静か 内蔵 | 適用 書き出す…");
    EXPECT_EQ(sets().index(0).data(Qt::AccessibleDescriptionRole).toString(), "内蔵 今のセット");
    // The mark's place stays reserved when it is not shown.
    choose(mine.id());
    // Hidden, the mark has no accessible name.
    EXPECT_EQ(mark->accessibleName(), "");
    EXPECT_EQ(mark->size(), markSize);
}

TEST_F(SetsTabTest, NamesCommitOnReturnAlwaysAndOnLeavingOnlyWhenChanged) {
    make();
    const SoundSet mine = addUserSet("旅");
    makeTab();
    auto* field = choose(mine.id())->findChild<NameField*>();
    // Reads the name from the store, not from the field.
    auto storedName = [&] { return AppModelTestAccess::setStore(*model).find(mine.id())->name(); };
    QWidget* other = tab->setsList();

    // Return without a change stores the same name again.
    field->setFocus();
    // Stores are counted from here, one per commit.
    int writes = defaults.writeCount;
    QTest::keyClick(field, Qt::Key_Return);
    // Return commits even without a change: one store.
    EXPECT_EQ(defaults.writeCount, writes + 1);
    // Leaving afterwards with the same text commits nothing more.
    other->setFocus();
    EXPECT_EQ(defaults.writeCount, writes + 1);

    // Leaving with a changed text stores it, trimmed; the field shows the stored name.
    field->setFocus();
    field->setText("  山の旅  ");
    other->setFocus();
    // Stored with the spaces on both sides dropped; two stores in all now.
    EXPECT_EQ(storedName(), "山の旅");
    EXPECT_EQ(field->text(), "山の旅");
    EXPECT_EQ(defaults.writeCount, writes + 2);

    // A blank name keeps the old one, and the field shows it again.
    field->setFocus();
    field->setText("   ");
    // Return on a blank name keeps the old one and puts it back in the field.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(storedName(), "山の旅");
    EXPECT_EQ(field->text(), "山の旅");
    // Counted after the blank Return, so only leaving is checked: it adds no store.
    const int afterBlank = defaults.writeCount;
    other->setFocus();
    EXPECT_EQ(defaults.writeCount, afterBlank);
}

TEST_F(SetsTabTest, DeleteAsksFirstAndDeletesOnlyOnDelete) {
    make();
    const SoundSet mine = addUserSet("<b>x & y");
    addUserSet("後");
    makeTab();
    // The first delete is answered with button 1, the cancel, the second with button 0, the
    // delete.
    dialogs.alertAnswers = {1, 0};
    choose(mine.id())->findChild<QPushButton*>("deleteSet")->click();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, "セット「<b>x & y」を削除しますか？");
    EXPECT_EQ(dialogs.alerts[0].informativeText, "元には戻せません。");
    EXPECT_EQ(dialogs.buttonTexts(0), QStringList({"削除", "キャンセル"}));
    EXPECT_TRUE(dialogs.alerts[0].buttons[0].isDestructive);
    EXPECT_TRUE(dialogs.alerts[0].buttons[1].isCancel);
    // Three built-ins and two user sets: the cancelled delete removed nothing.
    EXPECT_EQ(sets().rowCount(), 5);

    // The second click meets answer 0 and deletes.
    tab->editor()->findChild<QPushButton*>("deleteSet")->click();
    EXPECT_FALSE(AppModelTestAccess::setStore(*model).find(mine.id()));
    EXPECT_EQ(rowTexts().mid(3), QStringList({"· 後"}));
    // The set that took its place is chosen.
    EXPECT_EQ(editorText(), "· [後] | 適用 書き出す… 削除");
}

TEST_F(SetsTabTest, SaveButtonSavesTheCurrentSettingsAsANewSet) {
    makeTab();
    // The prompt for the new set's name is answered with this one name.
    dialogs.promptAnswers = {QString("夜")};
    tab->findChild<QPushButton*>("saveCurrentAsSet")->click();
    // Three built-ins plus the new set, which becomes current and is chosen.
    ASSERT_EQ(sets().rowCount(), 4);
    EXPECT_EQ(rowTexts().back(), "✓ 夜");
    EXPECT_EQ(editorText(), "✓ [夜] | 適用 書き出す… 削除");
}

TEST_F(SetsTabTest, SeriesRowsShowAppliedAndPreviewStates) {
    makeTab();
    SeriesRow* row = seriesRow(BuiltInSoundSeries::piano());
    ASSERT_TRUE(row);
    auto* apply = row->findChild<QPushButton*>("applySeries");
    EXPECT_EQ(apply->text(), "適用");
    EXPECT_TRUE(row->findChild<QWidget*>("appliedLabel")->isHidden());
    // Once applied, the button says so and cannot be pressed again.
    apply->click();
    EXPECT_EQ(apply->text(), "適用中");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(row->findChild<QWidget*>("appliedLabel")->isVisible());
    // Any change to what the series sets makes it applicable again.
    DeciderSettings changed = model->settings().current();
    // Clearing the special keys changes what the series set, so it no longer counts as applied.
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
    // The playing label names the sound the model is previewing now.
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
        // The accessible name must equal the text, so a screen reader reads what is shown.
        EXPECT_EQ(button->accessibleName(), button->text());
    }
    EXPECT_EQ(tab->findChild<QLabel*>("seriesNote")->text(),
              "シリーズは音の割り当てだけを替えます。音量・高さ・気づきの工夫などは今のままです。");
}

TEST_F(SetsTabTest, EveryActionOfAChosenSetIsInReachOfTheKeyboard) {
    make();
    const SoundSet mine = addUserSet("旅");
    const SoundSet sea = addUserSet("海");
    makeTab();
    QListView* list = tab->setsList();
    list->setFocus();
    // Arrows choose a set, and its controls follow.
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(tab->editor()->set()->id(), BuiltInSoundSets::all().front().id());
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(tab->editor()->set()->id(), sea.id());
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(tab->editor()->set()->id(), mine.id());

    // Tab leads from the list through the chosen set's controls, each named.
    auto next = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    QWidget* field = next();
    ASSERT_EQ(field->accessibleName(), "名前");
    // Selecting all first makes the typing replace the name.
    qobject_cast<QLineEdit*>(field)->selectAll();
    QTest::keyClicks(field, "yama");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(AppModelTestAccess::setStore(*model).find(mine.id())->name(), "yama");
    // Row 3 is the first user set, after the three built-ins.
    EXPECT_EQ(rowTexts()[3], "· yama");

    QWidget* apply = next();
    ASSERT_EQ(apply->accessibleName(), "適用");
    // Space activates the focused button.
    QTest::keyClick(apply, Qt::Key_Space);
    EXPECT_TRUE(model->sets().isActive(mine.id()));
    EXPECT_EQ(rowTexts()[3], "✓ yama");

    QWidget* exportButton = next();
    ASSERT_EQ(exportButton->accessibleName(), "書き出す…");
    // The save panel is cancelled; only its suggestion is checked.
    dialogs.saveAnswers = {std::nullopt};
    QTest::keyClick(exportButton, Qt::Key_Space);
    ASSERT_EQ(dialogs.savePanels.size(), 1u);
    EXPECT_EQ(dialogs.savePanels[0].suggestedName, "yama.tappinoset");

    QWidget* remove = next();
    ASSERT_EQ(remove->accessibleName(), "削除");
    // The delete button's description names the set it removes.
    EXPECT_EQ(remove->accessibleDescription(), "yama");
    // Answer 0 confirms, so the set goes and the next set, sea, is chosen.
    dialogs.alertAnswers = {0};
    QTest::keyClick(remove, Qt::Key_Space);
    EXPECT_FALSE(AppModelTestAccess::setStore(*model).find(mine.id()));
    EXPECT_EQ(tab->editor()->set()->id(), sea.id());
}

TEST_F(SetsTabTest, ANameBeingEditedIsStoredWhenAnotherSetIsChosen) {
    make();
    const SoundSet mine = addUserSet("旅");
    makeTab();
    auto* field = choose(mine.id())->findChild<NameField*>();
    field->setFocus();
    // The text changes, but neither Return nor a focus change commits it before the click.
    field->setText("山の旅");
    QListView* list = tab->setsList();
    // Clicking the first row's centre chooses the first built-in; the pending name must be stored
    // on the way.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(sets().index(0)).center());
    EXPECT_EQ(AppModelTestAccess::setStore(*model).find(mine.id())->name(), "山の旅");
    EXPECT_EQ(tab->editor()->set()->id(), BuiltInSoundSets::all().front().id());
    EXPECT_EQ(rowTexts()[3], "· 山の旅");
}

TEST_F(SetsTabTest, ALongNameIsCutInTheListAndReadWhole) {
    make();
    // Nine copies of the phrase, far wider than the list.
    const QString name = QString(QStringLiteral("とても長い名前のセット")).repeated(9);
    const SoundSet set = addUserSet(name.toStdString());
    makeTab();
    QApplication::processEvents();
    for (QWidget* widget : tab->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        // Each visible widget's rectangle, in the tab's coordinates, must end within the tab's
        // width.
        const QRect placed(widget->mapTo(tab.get(), QPoint(0, 0)), widget->size());
        EXPECT_LE(placed.right(), tab->width()) << widget->metaObject()->className();
    }
    QListView* list = tab->setsList();
    // The viewport is narrower than the name, so the list must cut it.
    EXPECT_LT(list->viewport()->width(), list->fontMetrics().horizontalAdvance(name));
    const QModelIndex row = sets().index(sets().rowOf(set.id()));
    // The tooltip carries the whole name.
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), literalToolTip(name));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "音のセット");
    ASSERT_GE(accessible->childCount(), 4);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), "静か");
    // The accessible child reads the whole name, not the cut one.
    EXPECT_EQ(accessible->child(3)->text(QAccessible::Name), name);
    auto* field = choose(set.id())->findChild<NameField*>();
    EXPECT_EQ(field->text(), name);
    // Cursor at 0, so the field shows the start of the long name.
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(field->toolTip(), literalToolTip(name));
}

TEST_F(SetsTabTest, TheTabHoldsNoWidgetPerSet) {
    makeTab();
    // Widget count with only the three built-in sets.
    const auto few = tab->findChildren<QWidget*>().size();
    // The tab was built over this model, so it goes first.
    tab.reset();
    model.reset();
    nlohmann::json stored = nlohmann::json::array();
    SystemRandomSource random;
    // 500 stored sets with random ids and empty settings, read by the next model from the defaults
    // key.
    for (int i = 0; i < 500; ++i)
        stored.push_back({{"id", Uuid::random(random).upperText()},
                          {"name", "セット " + std::to_string(i)},
                          {"settings", nlohmann::json::object()}});
    defaults.setData("soundSets", stored.dump());
    // makeTab finds no model and makes one from the stored defaults.
    makeTab();
    // Same count of widgets: rows are items of the list's model, not widgets.
    EXPECT_EQ(tab->findChildren<QWidget*>().size(), few);
    // The 500 stored sets plus the three built-ins.
    EXPECT_EQ(sets().rowCount(), 503);
    // The list scrolls its rows: the page stays about as tall as with three sets.
    EXPECT_LT(tab->setsList()->height(), 400);
}

TEST_F(SetsTabTest, ScreenshotUnderAJapaneseFont) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    // Kept to put the font back at the end.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont("Noto Sans CJK JP", 10));
    make();
    const SoundSet mine = addUserSet("<b>x & y</b> の長いセットの名前");
    model->sets().apply(mine.id());
    makeTab();
    // A previewed series, so its playing state is in the picture.
    model->previewSeries(BuiltInSoundSeries::steamLocomotive().id);
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(shots);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sets-tab.png"));
    // Tall enough to take the whole page in one picture.
    tab->resize(700, 1900);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sets-tab-whole.png"));
    // Another set chosen: the current one keeps its mark in the list. Then a long name among many.
    tab->resize(700, 520);
    choose(BuiltInSoundSets::all()[1].id());
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sets-tab-chosen.png"));
    // Thirty more sets and a very long name, so the list scrolls and cuts.
    for (int i = 0; i < 30; ++i)
        addUserSet("セット " + std::to_string(i));
    choose(addUserSet(QString(QStringLiteral("とても長い名前のセット")).repeated(9).toStdString()).id());
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sets-tab-many.png"));
    // Restores the font for later tests.
    QApplication::setFont(font);
}

}  // namespace
}  // namespace tappino::test
