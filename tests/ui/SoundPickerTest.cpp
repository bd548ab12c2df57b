/*
 * Tests the sound picker on its own, with a list source that reads the model's custom sounds
 * directly, and the preview button that plays a choice. They check the combo's layout with and
 * without the none entry, that choosing writes the setting once, and that choosing none writes an
 * absent value. They also check that an unknown id leaves no row chosen and that a refresh only
 * reads. Previews must play at the base pitch plus a custom sound's own pitch, kept within ±24.
 */
#include "UiFixture.h"

#include "app/labels/Localized.h"
#include "core/BuiltInSounds.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundPicker.h"

#include <QComboBox>

namespace tappino::test {
namespace {

class SoundPickerTest : public UiFixture {
  protected:
    // The list source reads the model's custom sounds each time it is called, instead of using the
    // shared list model.
    std::unique_ptr<SoundPicker> picker(Binding<SoundPicker::Selection> binding, bool allowsNone) {
        return std::make_unique<SoundPicker>(
            L("音"), std::move(binding), allowsNone,
            [this]() -> const std::vector<CustomSound>& { return model->sounds().list(); });
    }
    // Headers (items that cannot be chosen, without an id, that are not separators), in order.
    static QStringList headers(const QComboBox* combo) {
        QStringList texts;
        const QAbstractItemModel* items = combo->model();
        for (int i = 0; i < combo->count(); ++i) {
            const QModelIndex index = items->index(i, 0);
            // A separator also lacks the enabled flag but carries an accessible description, and a
            // blank item has empty text, so neither counts as a header.
            if (!(items->flags(index) & Qt::ItemIsEnabled) &&
                !combo->itemData(i, Qt::AccessibleDescriptionRole).isValid() && !combo->itemText(i).isEmpty())
                texts.append(combo->itemText(i));
        }
        return texts;
    }
    // A missing text fails the test but still returns -1 to the caller.
    int indexOf(const QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        EXPECT_GE(index, 0) << text.toStdString();
        return index;
    }
    const std::string uuid = "6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10";
};

TEST_F(SoundPickerTest, SectionsWithoutNoneOrCustomSounds) {
    auto p =
        picker(SoundPicker::optionalBinding(settingsBinding(*model, &DeciderSettings::englishSound)), false);
    QComboBox* combo = p->comboBox();
    EXPECT_EQ(combo->itemText(0), "打鍵系");
    EXPECT_EQ(combo->findText("無音"), -1);
    EXPECT_EQ(headers(combo), (QStringList{"打鍵系", "楽器系", "決定・操作系", "くらしと自然", "蒸気機関車",
                                           "タイプライター", "ピアノ（ノクターン）", "ハープ", "マリンバ",
                                           "木琴", "グロッケン", "ピチカート"}));
    // Twelve headers plus one row per built-in sound, with no none entry and no separator.
    EXPECT_EQ(combo->count(), static_cast<int>(BuiltInSounds::all().size()) + 12);
    EXPECT_EQ(combo->currentText(), "カチッ");
    EXPECT_EQ(combo->accessibleName(), "音");
}

TEST_F(SoundPickerTest, NoneFirstThenASeparatorAndCustomSoundsLast) {
    // A name with markup characters, which the combo must list exactly as written.
    storeCustomSounds({customSoundJson(uuid, "A & <b>B</b>")});
    auto p = picker(settingsBinding(*model, &DeciderSettings::japaneseSound), true);
    QComboBox* combo = p->comboBox();
    EXPECT_EQ(combo->itemText(0), "無音");
    EXPECT_EQ(combo->itemData(1, Qt::AccessibleDescriptionRole).toString(), "separator");
    EXPECT_EQ(combo->itemText(2), "打鍵系");
    EXPECT_EQ(combo->currentIndex(), 0);  // the Japanese sound is absent by default
    EXPECT_EQ(combo->itemText(combo->count() - 2), "自分の音");
    EXPECT_EQ(combo->itemText(combo->count() - 1), "A & <b>B</b>");

    // Choosing writes once; choosing "無音" writes the absent value.
    const int custom = combo->count() - 1;
    combo->setCurrentIndex(custom);
    // setCurrentIndex alone writes nothing; the write comes from activated, so the count is
    // exactly one.
    emit combo->activated(custom);
    EXPECT_EQ(model->settings().current().japaneseSound, "custom:" + uuid);
    EXPECT_EQ(settingsWrites(), 1);
    emit combo->activated(0);
    EXPECT_EQ(model->settings().current().japaneseSound, std::nullopt);
    EXPECT_EQ(settingsWrites(), 2);
}

TEST_F(SoundPickerTest, UnknownSelectionShowsNoChoice) {
    std::optional<std::string> selected = "custom:gone";
    // A binding over a local optional, so the test sees whether the picker wrote anything; -1
    // means no row is chosen, and the unknown id is left as it was.
    auto p = picker({[&] { return selected; }, [&](const SoundPicker::Selection& s) { selected = s; }}, true);
    EXPECT_EQ(p->comboBox()->currentIndex(), -1);
    EXPECT_EQ(selected, "custom:gone");
}

TEST_F(SoundPickerTest, OptionalBindingIgnoresNoSound) {
    std::string stored = "pop";
    const auto binding =
        SoundPicker::optionalBinding({[&] { return stored; }, [&](const std::string& s) { stored = s; }});
    // optionalBinding wraps a binding of a plain string: setting none is dropped and the stored
    // value stays.
    binding.set(std::nullopt);
    EXPECT_EQ(stored, "pop");
    binding.set(std::string("click"));
    EXPECT_EQ(stored, "click");
    EXPECT_EQ(binding.get(), "click");
}

TEST_F(SoundPickerTest, ARefreshFromTheModelNeverWrites) {
    auto p =
        picker(SoundPicker::optionalBinding(settingsBinding(*model, &DeciderSettings::englishSound)), false);
    // editSettings makes the one write; refresh only reads the new value into the combo, so the
    // count stays at one.
    editSettings(*model, [](DeciderSettings& s) { s.englishSound = "pop"; });
    p->refresh();
    EXPECT_EQ(p->comboBox()->currentText(), "ポッ");
    EXPECT_EQ(settingsWrites(), 1);
}

TEST_F(SoundPickerTest, PreviewPlaysAtTheEffectivePitch) {
    storeCustomSounds({customSoundJson(uuid, "Up", 5),
                       customSoundJson("0e1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10", "Down", -12)});
    struct Case {
        std::optional<std::string> sound;
        int base;
        double expectedPitch;
    };
    // The custom pitch adds to the base and the sum stays within ±24: 22 + 5 = 27 gives 24, -20 -
    // 12 = -32 gives -24, and a built-in sound adds nothing, so 3 stays 3.
    const std::vector<Case> cases{
        {"custom:" + uuid, 22, 24},
        {"custom:0e1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10", -20, -24},
        {"click", 3, 3},
    };
    for (const Case& c : cases) {
        player.played.clear();
        PreviewButton button(*model, [&] { return PreviewButton::Sound{c.sound, 0.5, c.base}; });
        EXPECT_TRUE(button.isEnabled());
        button.click();
        ASSERT_EQ(player.played.size(), 1u);
        EXPECT_EQ(player.played[0], (PlayedSound{*c.sound, 0.5, c.expectedPitch, {}}));
    }
}

TEST_F(SoundPickerTest, PreviewWithoutASoundIsDisabledAndDoesNothing) {
    // Without a sound the button is disabled, and calling play() directly still plays nothing.
    PreviewButton button(*model, [] { return PreviewButton::Sound{std::nullopt, 0.5, 0}; });
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.text(), "試聴");
    button.play();
    EXPECT_TRUE(player.played.empty());
}

}  // namespace
}  // namespace tappino::test
