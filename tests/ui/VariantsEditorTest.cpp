/*
 * Tests VariantsEditor, which lists the English sound's extra sounds as rows with a remove button,
 * plus an add button for a chosen candidate and a rotation box that is hidden while the list is
 * empty. The editor reads and writes englishVariants and englishRotation through bindings. It
 * takes the English sound as the main sound and gets custom sounds from this fixture's vector.
 * canAdd is a static check tested case by case; the other tests drive the editor and read the
 * model, the write count and the row titles.
 */
#include "UiFixture.h"

#include "core/BuiltInSounds.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/VariantsEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace tappino::test {
namespace {

class VariantsEditorTest : public UiFixture {
  protected:
    VariantsEditorTest() {
        // Refresh follows every settings change, so the rows and the add button track writes made
        // through the editor or by editSettings.
        QObject::connect(&model->settings(), &SettingsPart::changed, &editor, &VariantsEditor::refresh);
    }
    // The names of the variant rows, in order.
    QStringList rowNames() {
        // Deferred deletions run first, so rows that a refresh has dropped but not yet destroyed
        // are not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (const LabeledRow* row : editor.findChildren<LabeledRow*>()) {
            // Variant rows are told apart from any other LabeledRow by a push button reading "削除".
            if (row->findChild<QPushButton*>() && row->findChild<QPushButton*>()->text() == "削除")
                names.append(row->titleLabel()->text());
        }
        return names;
    }
    std::vector<CustomSound> customSounds;
    // The custom-sound getter returns the member vector by reference. A test can replace or clear
    // it, and the next refresh sees the change.
    VariantsEditor editor{{settingsBinding(*model, &DeciderSettings::englishVariants),
                           settingsBinding(*model, &DeciderSettings::englishRotation),
                           [this] { return std::optional(model->settings().current().englishSound); },
                           [this]() -> const std::vector<CustomSound>& { return customSounds; }}};
};

TEST_F(VariantsEditorTest, CanAdd) {
    const std::vector<CustomSound> customs{CustomSound::make("custom:a", "A", "a.caf", 1, 0.2, 0)};
    struct Case {
        std::string candidate;
        std::vector<std::string> variants;
        std::optional<std::string> mainSound;
        bool expected;
    };
    // A candidate is addable only if it is a known built-in or custom sound, is not the main sound
    // and is not already listed. An empty candidate is never addable.
    const std::vector<Case> cases{
        {"pop", {}, "click", true},
        {"click", {}, "click", false},           // the main sound
        {"pop", {"pop"}, "click", false},        // already listed
        {"custom:a", {"pop"}, "click", true},    // a custom sound
        {"custom:gone", {}, "click", false},     // unknown
        {"", {}, std::nullopt, false},           // nothing chosen
        {"click", {"pop"}, std::nullopt, true},  // no main sound: any known sound not yet listed
    };
    for (const Case& c : cases)
        EXPECT_EQ(VariantsEditor::canAdd(c.candidate, c.variants, c.mainSound, customs), c.expected)
            << c.candidate;
}

TEST_F(VariantsEditorTest, AddShowsTheRotationAndDisablesAddUntilAnotherSoundIsChosen) {
    EXPECT_EQ(editor.candidate(), BuiltInSounds::all().front().id());
    EXPECT_FALSE(editor.addButton()->isEnabled());  // "click" is the English sound
    EXPECT_TRUE(editor.rotationBox()->parentWidget()->isHidden());

    // "pop" is known, unlisted and not the English sound, so Add becomes enabled.
    editor.setCandidate("pop");
    EXPECT_TRUE(editor.addButton()->isEnabled());
    editor.addButton()->click();
    EXPECT_EQ(model->settings().current().englishVariants, (std::vector<std::string>{"pop"}));
    EXPECT_EQ(settingsWrites(), 1);
    // The row shows the sound's display name "ポッ", not its id.
    EXPECT_EQ(rowNames(), (QStringList{"ポッ"}));
    // After the add, "pop" is listed, so the same candidate can no longer be added.
    EXPECT_FALSE(editor.addButton()->isEnabled());
    EXPECT_FALSE(editor.rotationBox()->parentWidget()->isHidden());
    EXPECT_EQ(editor.rotationBox()->currentText(), "ランダムに");

    // Index 0 of the rotation box is sequential; activating it makes the second write.
    emit editor.rotationBox()->activated(0);
    EXPECT_EQ(model->settings().current().englishRotation, Rotation::sequential);
    EXPECT_EQ(settingsWrites(), 2);
}

TEST_F(VariantsEditorTest, TwoQuickRemovesOfTheLastRowRemoveOne) {
    editSettings(*model, [](DeciderSettings& s) { s.englishVariants = {"pop", "bell", "custom:gone"}; });
    // An id that matches no sound is shown as the raw id.
    EXPECT_EQ(rowNames(), (QStringList{"ポッ", "鈴", "custom:gone"}));
    editor.remove(2);
    // The first remove leaves two variants, so index 2 is out of range and the second call removes
    // nothing.
    editor.remove(2);
    EXPECT_EQ(model->settings().current().englishVariants, (std::vector<std::string>{"pop", "bell"}));
    editor.findChild<QPushButton*>("removeVariant0")->click();
    // Index -1 is out of range and changes nothing, so only the click on row 0 removes "pop".
    editor.remove(-1);
    EXPECT_EQ(model->settings().current().englishVariants, (std::vector<std::string>{"bell"}));
    EXPECT_EQ(rowNames(), (QStringList{"鈴"}));
    editor.remove(0);
    EXPECT_TRUE(editor.rotationBox()->parentWidget()->isHidden());
    // Removing the last variant hides the rotation row but leaves englishRotation as it was.
    EXPECT_EQ(model->settings().current().englishRotation, Rotation::random);  // kept
}

TEST_F(VariantsEditorTest, ACandidateWhoseCustomSoundIsGoneFallsBack) {
    customSounds = {CustomSound::make("custom:a", "A", "a.caf", 1, 0.2, 0)};
    editor.refresh();
    editor.setCandidate("custom:a");
    EXPECT_TRUE(editor.addButton()->isEnabled());
    customSounds.clear();
    editor.refresh();
    // When the chosen custom sound vanishes, refresh falls back to "click". That is the English
    // sound, so Add is disabled again.
    EXPECT_EQ(editor.candidate(), "click");
    EXPECT_FALSE(editor.addButton()->isEnabled());
}

// An own sound with a sixty-character name as a variant: the row is cut with "…" and keeps its
// width, while the tooltip and the screen reader get the whole name.
TEST_F(VariantsEditorTest, ALongVariantNameIsCutWithAnEllipsisAndReadWhole) {
    const QString wideName = QStringLiteral("長").repeated(60);
    customSounds = {CustomSound::make("custom:long", wideName.toStdString(), "l.caf", 1, 0.2, 0)};
    DeciderSettings s = model->settings().current();
    s.englishVariants = {"custom:long"};
    // The setting is written straight through the model; the connected refresh then rebuilds the
    // rows with the long custom name.
    model->settings().set(s);
    editor.refresh();
    const QStringList names = rowNames();
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].endsWith(QStringLiteral("…"))) << names[0].toStdString();
    EXPECT_LT(names[0].size(), wideName.size());
    const QLabel* title = nullptr;
    for (const LabeledRow* row : editor.findChildren<LabeledRow*>()) {
        if (row->titleLabel()->text() == names[0])
            title = row->titleLabel();
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->toolTip(), literalToolTip(wideName));
    EXPECT_EQ(title->accessibleName(), wideName);
    const QFontMetrics metrics(title->font());
    // The shortened title must fit in variantNameChars average-width characters plus two, whatever
    // the font.
    EXPECT_LE(title->sizeHint().width(), metrics.averageCharWidth() * (VariantsEditor::variantNameChars + 2));
}

}  // namespace
}  // namespace tappino::test
