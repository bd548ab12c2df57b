/*
 * Checks the sounds tab's built-in and own-sound sections against the fixture's fake player,
 * dialogs and defaults store. The built-in list starts folded and builds its preview buttons only
 * when unfolded. Own sounds are edited through rows and an editor: defaults.writeCount counts
 * stored writes, and player.customSounds shows what reaches the player. Deleting is checked both
 * through the static deleteMessage text for several settings and saved sets, and through the
 * confirm alert with its button answers. The long-name test checks that a sixty-character name
 * stays within the tab's width and can still be read whole through the tooltip and accessibility.
 */
#include "SoundsTabFixture.h"

#include "ui/widgets/LiteralText.h"

namespace tappino::test {
namespace {

TEST_F(SoundsTabTest, EveryBuiltInSoundHasAPreviewUnderItsCategory) {
    makeTab();
    // Folded at first, and built only when unfolded.
    EXPECT_FALSE(tab->builtInToggle()->isChecked());
    // No preview buttons exist while folded, which shows they are built lazily.
    EXPECT_EQ(tab->findChildren<QPushButton*>("previewBuiltIn").size(), 0);
    EXPECT_EQ(tab->builtInToggle()->accessibleName(), "内蔵の音");
    tab->builtInToggle()->setFocus();
    // Unfolds from the keyboard, so the toggle must take focus and react to Space.
    QTest::keyClick(tab->builtInToggle(), Qt::Key_Space);
    EXPECT_TRUE(tab->builtInToggle()->isChecked());
    QStringList titles;
    for (QLabel* title : tab->findChildren<QLabel*>("categoryTitle"))
        titles << title->text();
    QStringList expected;
    // Titles must appear in the order of soundCategoryAllCases, one per category.
    for (SoundCategory category : soundCategoryAllCases())
        expected << soundCategoryDisplayName(category);
    EXPECT_EQ(titles, expected);
    const auto previews = tab->findChildren<QPushButton*>("previewBuiltIn");
    ASSERT_EQ(previews.size(), static_cast<qsizetype>(BuiltInSounds::all().size()));
    // The count is pinned to 231 as well as to BuiltInSounds::all(), so a change to the catalogue
    // shows up here.
    EXPECT_EQ(previews.size(), 231);
    previews.back()->click();
    ASSERT_EQ(player.played.size(), 1u);
    // A built-in preview plays at volume 0.6 with no pitch shift.
    EXPECT_EQ(player.played[0].volume, 0.6);
    EXPECT_EQ(player.played[0].pitch, 0.0);
    EXPECT_TRUE(BuiltInSounds::soundForID(player.played[0].sound));
}

TEST_F(SoundsTabTest, TheHintShowsOnlyWithoutOwnSounds) {
    makeTab();
    EXPECT_TRUE(tab->findChild<QLabel*>("hint")->isVisible());
    EXPECT_EQ(tab->findChild<QLabel*>("hint")->text(),
              "音のファイル（wav・aiff・caf・mp3・m4a）やフォルダをここへドラッグすると追加できます。");
    // The markup-like name must appear as typed, not as rich text.
    storeSounds({soundJson("a", "<b>x & y", 1.0, -3)});
    makeTab();
    EXPECT_FALSE(tab->findChild<QLabel*>("hint")->isVisible());
    CustomSoundRow* shown = row(0);
    EXPECT_EQ(shown->findChild<NameField*>()->text(), "<b>x & y");
    // printf's rounding: 0.25 is exact and goes to the even digit.
    EXPECT_EQ(shown->findChild<QLabel*>("duration")->text(), "0.2 秒");
    EXPECT_EQ(shown->findChild<QLabel*>("gainText")->text(), "×1.00");
    // The minus is U+2212, not an ASCII hyphen.
    EXPECT_EQ(shown->findChild<StepperRow*>()->valueLabel()->text(), "−3 半音");
    shown->findChild<QPushButton*>("previewSound")->click();
    ASSERT_EQ(player.played.size(), 1u);
    // A preview of an own sound plays at 0.6 with the sound's own pitch of −3.
    EXPECT_EQ(player.played[0], (PlayedSound{idOf("a"), 0.6, -3.0, {}}));
}

TEST_F(SoundsTabTest, NamesCommitOnReturnAlwaysAndOnLeavingOnlyWhenChanged) {
    storeSounds({soundJson("a", "雨"), soundJson("b", "風")});
    makeTab();
    auto* field = row(0)->findChild<NameField*>();
    QWidget* elsewhere = tab->ownSoundsList();
    const int writes = defaults.writeCount;
    // Cleared so that the check at the end can show a rename pushes nothing to the player.
    player.customSounds.clear();

    field->setFocus();
    // Return commits even with an unchanged name, which gives one write.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(defaults.writeCount, writes + 1);
    elsewhere->setFocus();
    EXPECT_EQ(defaults.writeCount, writes + 1);
    field->setFocus();
    elsewhere->setFocus();
    // Focusing in and out without an edit adds no write.
    EXPECT_EQ(defaults.writeCount, writes + 1);

    field->setFocus();
    // Surrounding spaces are trimmed, so "  小雨 " is stored and shown as "小雨", with one more write.
    field->setText("  小雨 ");
    elsewhere->setFocus();
    EXPECT_EQ(stored(0).name(), "小雨");
    EXPECT_EQ(model->sounds().list()[0].name(), "小雨");
    EXPECT_EQ(field->text(), "小雨");
    EXPECT_EQ(defaults.writeCount, writes + 2);

    field->setFocus();
    // A name of only whitespace is rejected: the stored name stays and the field goes back to it.
    field->setText(" \t ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stored(0).name(), "小雨");
    EXPECT_EQ(field->text(), "小雨");
    // A rename leaves the player's sounds alone.
    EXPECT_TRUE(player.customSounds.empty());
}

TEST_F(SoundsTabTest, GainIsStoredWhenTheDragEndsAndAtOnceFromTheKeyboard) {
    storeSounds({soundJson("a", "雨")});
    makeTab();
    QSlider* slider = row(0)->gainSlider();
    auto* text = row(0)->findChild<QLabel*>("gainText");
    const int writes = defaults.writeCount;

    // setSliderDown stands in for a drag in progress. Slider value ÷ 1000 is the gain, so 1500
    // shows ×1.50, but nothing is stored until the drag ends.
    slider->setSliderDown(true);
    slider->setValue(1500);
    EXPECT_EQ(text->text(), "×1.50");
    slider->setValue(1750);
    EXPECT_EQ(text->text(), "×1.75");
    EXPECT_EQ(defaults.writeCount, writes);
    EXPECT_EQ(stored(0).gain(), 1.0);
    // Releasing the slider stores the last value, 1.75, once, and hands it to the player.
    slider->setSliderDown(false);
    EXPECT_EQ(defaults.writeCount, writes + 1);
    EXPECT_DOUBLE_EQ(stored(0).gain(), 1.75);
    EXPECT_DOUBLE_EQ(player.customSounds.at(0).first.gain(), 1.75);

    slider->setFocus();
    // End jumps to the maximum 2000 (×2.00) and is stored at once, with no drag to wait for.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(text->text(), "×2.00");
    EXPECT_DOUBLE_EQ(stored(0).gain(), 2.0);
    EXPECT_EQ(defaults.writeCount, writes + 2);
    // Home gives the minimum, 250 → ×0.25.
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(text->text(), "×0.25");
    EXPECT_DOUBLE_EQ(stored(0).gain(), 0.25);
}

TEST_F(SoundsTabTest, PitchStepsOnceAPressWithinTwelveSemitones) {
    // Starts at 11, one step below the +12 limit.
    storeSounds({soundJson("a", "雨", 1.0, 11)});
    makeTab();
    auto* stepper = row(0)->findChild<StepperRow*>();
    stepper->upButton()->click();
    EXPECT_EQ(stored(0).pitch(), 12);
    EXPECT_EQ(stepper->valueLabel()->text(), "+12 半音");
    EXPECT_FALSE(stepper->upButton()->isEnabled());
    EXPECT_EQ(player.customSounds.at(0).first.pitch(), 12);
    // Thirty presses go far past the range; the value stops at −12 and the down button disables.
    for (int i = 0; i < 30; ++i)
        stepper->downButton()->click();
    EXPECT_EQ(stored(0).pitch(), -12);
    EXPECT_FALSE(stepper->downButton()->isEnabled());
    EXPECT_EQ(stepper->valueLabel()->text(), "−12 半音");
}

TEST_F(SoundsTabTest, DeleteSaysWhatItChanges) {
    const std::string id = idOf("a");
    // Three settings: one using nothing, one using the sound as the Japanese sound, and one using
    // it on the Return special key.
    DeciderSettings plain;
    DeciderSettings japanese;
    japanese.japaneseSound = id;
    DeciderSettings specialKey;
    specialKey.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make(id, 0.6, KeyScope::both, 0);
    const QString notUsed = "元には戻せません。";
    const QString usedJapanese =
        "元には戻せません。使っている設定は既定の音に戻ります（日本語の音に使っている場合は無音になります）"
        "。";
    const QString used = "元には戻せません。使っている設定は既定の音に戻ります。";
    const struct {
        const char* what;
        DeciderSettings current;
        std::optional<DeciderSettings> savedSet;
        QString message;
    } cases[] = {
        {"nowhere", plain, plain, notUsed},
        {"the current Japanese sound", japanese, std::nullopt, usedJapanese},
        {"a saved set's Japanese sound", plain, japanese, usedJapanese},
        {"a saved set's special key", plain, specialKey, used},
    };
    // Each case places the use in the current settings or in one saved set; Japanese use gets the
    // longer text, which says it falls silent, and any other use gets the shorter one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SoundSet> sets = {};
        if (c.savedSet)
            sets.push_back(SoundSet::make(*Uuid::parse("5A1B2C3D-0000-4000-8000-000000000001"), "s",
                                          *c.savedSet, false));
        EXPECT_EQ(SoundsTab::deleteMessage(c.current, sets, id), c.message);
    }

    storeSounds({soundJson("a", "<b>x & y"), soundJson("b", "風")});
    DeciderSettings current = model->settings().current();
    current.japaneseSound = id;
    model->settings().set(current);
    makeTab();
    // Answers are button indexes: 1 (キャンセル) for the first click keeps both sounds, and 0 (削除) for
    // the second deletes.
    dialogs.alertAnswers = {1, 0};
    row(0)->findChild<QPushButton*>("deleteSound")->click();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, "「<b>x & y」を削除しますか？");
    EXPECT_EQ(dialogs.alerts[0].informativeText, usedJapanese);
    EXPECT_EQ(dialogs.buttonTexts(0), QStringList({"削除", "キャンセル"}));
    EXPECT_EQ(model->sounds().list().size(), 2u);
    row(0)->findChild<QPushButton*>("deleteSound")->click();
    ASSERT_EQ(model->sounds().list().size(), 1u);
    // Deleting the sound also clears the current Japanese sound that pointed at it.
    EXPECT_EQ(model->settings().current().japaneseSound, std::nullopt);
    EXPECT_EQ(row(0)->findChild<NameField*>()->text(), "風");
}

TEST_F(SoundsTabTest, EveryButtonIsNamedByItsText) {
    storeSounds({soundJson("a", "A & B")});
    makeTab();
    for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_FALSE(button->accessibleName().isEmpty());
        // Tool buttons need some accessible name; every other button must be named exactly by its
        // text.
        if (!qobject_cast<QToolButton*>(button)) {
            EXPECT_EQ(button->accessibleName(), button->text());
        }
    }
    EXPECT_EQ(row(0)->gainSlider()->accessibleName(), "音量の補正");
}

TEST_F(SoundsTabTest, ALongNameStaysInsideTheTabAndIsReadWhole) {
    // Twelve characters repeated five times give sixty.
    const QString name = QString(QStringLiteral("とても長い名前の自分の音")).repeated(5);
    storeSounds({soundJson("a", name.toStdString()), soundJson("b", "風")});
    makeTab();
    QApplication::processEvents();
    for (QWidget* widget : tab->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const QRect placed(widget->mapTo(tab.get(), QPoint(0, 0)), widget->size());
        // Every visible widget's right edge must stay within the tab's width.
        EXPECT_LE(placed.right(), tab->width()) << widget->metaObject()->className();
    }
    QListView* list = tab->ownSoundsList();
    // The name is wider than the viewport, so the row cannot show it whole; the tooltip and
    // accessible name must carry it.
    EXPECT_LT(list->viewport()->width(), list->fontMetrics().horizontalAdvance(name));
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), literalToolTip(name));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "自分の音");
    ASSERT_GE(accessible->childCount(), 2);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), name);
    // The accessible description joins duration, gain and pitch in the row's displayed format.
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Description), "0.2 秒 ×1.00 0 半音");
    auto* field = tab->editor()->findChild<NameField*>();
    EXPECT_EQ(field->text(), name);
    // The cursor at 0 keeps the start of a long name in view.
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(field->toolTip(), literalToolTip(name));
}

}  // namespace
}  // namespace tappino::test
