/*
 * Tests the special keys tab: one row per special key, each with a sound picker, volume, scope,
 * pitch stepper and preview, plus a margin bell section with an on switch and a count stepper.
 * Helpers find a row by its object name and emit a combo box's activated signal, the signal a user
 * choice sends, at the index findText gives. Each case sets DeciderSettings through remake or
 * changeSettings, rebuilds the tab, acts on one control and compares the stored settings.
 * settingsWrites and expectWrittenOnce check that a control writes once and that a change made on
 * the model side only updates the display.
 */
#include "UiFixture.h"

#include "ui/settings/MarginBellSection.h"
#include "ui/settings/SpecialKeyRow.h"
#include "ui/settings/SpecialKeysTab.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SoundPicker.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/VolumeRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QToolButton>

#include <functional>

namespace tappino::test {
namespace {

// Rows are looked up by object names such as "returnKey" or "escape", and controls within a row by
// names such as "sound", "scope" or "pitch".
class SpecialKeysTabTest : public TabFixture<SpecialKeysTab> {
  public:
    QWidget* row(const char* key) const { return tab->findChild<QWidget*>(key); }
    template <typename T>
    T* in(const char* key, const char* name) const {
        return row(key)->findChild<T*>(name);
    }
    // The ASSERT stops only this helper when the text is missing, and the test goes on.
    void chooseSound(const char* key, const QString& text) const {
        QComboBox* combo = in<SoundPicker>(key, "sound")->comboBox();
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // Emitting activated mimics a user's pick, which the tab reacts to; setting the current
        // index would not emit it.
        emit combo->activated(index);
    }
    void chooseScope(const char* key, const QString& text) const {
        auto* combo = in<QComboBox>(key, "scope");
        emit combo->activated(combo->findText(text));
    }
    QCheckBox* bellOn() const { return tab->findChild<QCheckBox*>("bellOn"); }
    StepperRow* bellCount() const { return tab->findChild<StepperRow*>("bellCount"); }

    // The id given to the stored custom sound and referred to as "custom:" plus this id.
    const std::string uuid = "6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10";
};

const QString bellFooter =
    "1 行（Enter から次の Enter まで）で文字キーの音が鳴った回数を数え、その打鍵に重ねてベルを 1 "
    "回鳴らします。"
    "タイプライターのシリーズを適用すると 60 文字目で入ります。";

// Defaults describe a key with no entry: 無音, both scopes and 0 semitones.
QStringList specialKeyTexts(const QString& key, const QString& sound = "無音", const QString& scope = "両方",
                            const QString& pitch = "0 半音") {
    return {"## " + key,
            "音",
            "[" + sound + "]",
            "音量",
            "slider",
            "鳴らす場面",
            "[" + scope + "]",
            "高さ",
            pitch,
            "−",
            "+",
            "試聴"};
}

TEST_F(SpecialKeysTabTest, TextsInOrder) {
    changeSettings([](DeciderSettings& s) {
        // Escape gets an entry so its row shows non-default texts: 強い音, 日本語のときだけ and −12 半音.
        s.specialKeys[SpecialKey::escape] = SpecialKeySound::make("accent", 0.3, KeyScope::japaneseOnly, -12);
    });
    makeTab();
    EXPECT_EQ(tabTexts(tab.get()),
              (QStringList{"## 特別キーの音"} + specialKeyTexts("Return") + specialKeyTexts("Delete") +
               specialKeyTexts("スペース") + QStringList{"## ほかの特別キー"} + specialKeyTexts("Tab") +
               specialKeyTexts("Esc", "強い音", "日本語のときだけ", "−12 半音") + specialKeyTexts("英数") +
               specialKeyTexts("かな") +
               QStringList{"## マージンベル", "マージンベルを鳴らす", "鳴らす文字数", "60 文字目", "−", "+",
                           "試聴", bellFooter}));
    QStringList scopes;
    auto* scope = in<QComboBox>("returnKey", "scope");
    for (int i = 0; i < scope->count(); ++i)
        scopes << scope->itemText(i);
    EXPECT_EQ(scopes, (QStringList{"両方", "英字のときだけ", "日本語のときだけ"}));
    // Every control must carry an accessible name.
    EXPECT_EQ(unnamedControls(tab.get()), QStringList{});
    EXPECT_EQ(in<VolumeRow>("escape", "volume")->slider()->accessibleName(), "音量");
}

TEST_F(SpecialKeysTabTest, EnableRules) {
    struct Case {
        const char* what;
        std::function<void(DeciderSettings&)> settings;
        bool entryControls;
        bool preview;
        bool bellCount;
        bool bellDown;
        bool bellUp;
    };
    // entryControls covers volume, scope and pitch, which are enabled only while the key has an
    // entry. The bell count runs from 20 to 120, so its down button disables at 20 and its up
    // button at 120.
    const std::vector<Case> cases{
        // A disabled stepper disables its buttons too.
        {"nothing", [](DeciderSettings&) {}, false, false, false, false, false},
        {"key and bell",
         [](DeciderSettings& s) {
             s.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make("click", 0.6, KeyScope::both, 0);
             s.marginBell = MarginBell::make("twBell", 60);
         },
         true, true, true, true, true},
        {"bell at 20", [](DeciderSettings& s) { s.marginBell = MarginBell::make("twBell", 20); }, false,
         false, true, false, true},
        {"bell at 120", [](DeciderSettings& s) { s.marginBell = MarginBell::make("twBell", 120); }, false,
         false, true, true, false},
    };
    for (const Case& c : cases) {
        remake(c.settings);
        makeTab();
        // The sound picker stays enabled with or without an entry, since it is the way to create
        // one.
        EXPECT_TRUE(in<SoundPicker>("returnKey", "sound")->isEnabled()) << c.what;
        for (const char* name : {"volume", "scope", "pitch"})
            EXPECT_EQ(in<QWidget>("returnKey", name)->isEnabled(), c.entryControls) << c.what << name;
        EXPECT_EQ(in<PreviewButton>("returnKey", "preview")->isEnabled(), c.preview) << c.what;
        EXPECT_EQ(bellCount()->isEnabled(), c.bellCount) << c.what;
        EXPECT_EQ(bellCount()->downButton()->isEnabled(), c.bellDown) << c.what;
        EXPECT_EQ(bellCount()->upButton()->isEnabled(), c.bellUp) << c.what;
        EXPECT_TRUE(tab->findChild<PreviewButton*>("bellPreview")->isEnabled()) << c.what;
    }
    // A key without an entry shows the defaults it would start from.
    EXPECT_EQ(in<VolumeRow>("kana", "volume")->slider()->value(), 600);
    EXPECT_EQ(in<QComboBox>("kana", "scope")->currentText(), "両方");
    EXPECT_EQ(in<StepperRow>("kana", "pitch")->valueLabel()->text(), "0 半音");
}

TEST_F(SpecialKeysTabTest, EachControlWritesOnceThroughTheChangeHandler) {
    // A short wrapper so that the case table stays compact.
    const auto entry = [](std::string sound, double volume, KeyScope scope, int pitch) {
        return SpecialKeySound::make(std::move(sound), volume, scope, pitch);
    };
    struct Case {
        const char* what;
        std::function<void(DeciderSettings&)> before;
        std::function<void(SpecialKeysTabTest&)> act;
        std::function<void(DeciderSettings&)> expect;
    };
    // before sets up the settings, act uses the tab's controls, and expect edits a copy of the
    // current settings into the awaited result.
    const std::vector<Case> cases{
        {"sound creates the entry", [](DeciderSettings&) {},
         [](SpecialKeysTabTest& t) { t.chooseSound("tab", "強い音"); },
         [&](DeciderSettings& s) {
             // Picking a sound for a key with no entry creates one with the defaults 0.6, both
             // scopes and pitch 0.
             s.specialKeys[SpecialKey::tab] = entry("accent", 0.6, KeyScope::both, 0);
         }},
        {"another sound keeps the rest",
         [&](DeciderSettings& s) {
             s.specialKeys[SpecialKey::tab] = entry("click", 0.2, KeyScope::englishOnly, 5);
         },
         [](SpecialKeysTabTest& t) { t.chooseSound("tab", "強い音"); },
         [&](DeciderSettings& s) { s.specialKeys[SpecialKey::tab].sound = "accent"; }},
        {"無音 removes the entry",
         [&](DeciderSettings& s) {
             s.specialKeys[SpecialKey::tab] = entry("click", 0.2, KeyScope::englishOnly, 5);
         },
         [](SpecialKeysTabTest& t) { t.chooseSound("tab", "無音"); },
         [](DeciderSettings& s) { s.specialKeys.clear(); }},
        {"volume",
         [&](DeciderSettings& s) {
             s.specialKeys[SpecialKey::space] = entry("click", 0.6, KeyScope::both, 0);
         },
         [](SpecialKeysTabTest& t) { t.in<VolumeRow>("space", "volume")->slider()->setValue(250); },
         [](DeciderSettings& s) { s.specialKeys[SpecialKey::space].volume = 0.25; }},
        {"scope",
         [&](DeciderSettings& s) {
             s.specialKeys[SpecialKey::eisu] = entry("click", 0.6, KeyScope::both, 0);
         },
         [](SpecialKeysTabTest& t) { t.chooseScope("eisu", "英字のときだけ"); },
         [](DeciderSettings& s) { s.specialKeys[SpecialKey::eisu].scope = KeyScope::englishOnly; }},
        {"pitch",
         [&](DeciderSettings& s) {
             s.specialKeys[SpecialKey::delete_] = entry("click", 0.6, KeyScope::both, 11);
         },
         [](SpecialKeysTabTest& t) { t.in<StepperRow>("delete", "pitch")->upButton()->click(); },
         [](DeciderSettings& s) { s.specialKeys[SpecialKey::delete_].pitch = 12; }},
        {"bell on", [](DeciderSettings&) {}, [](SpecialKeysTabTest& t) { t.bellOn()->click(); },
         [](DeciderSettings& s) { s.marginBell = MarginBell::make("twBell", 60); }},
        {"bell count", [](DeciderSettings& s) { s.marginBell = MarginBell::make("accent", 60); },
         [](SpecialKeysTabTest& t) { t.bellCount()->downButton()->click(); },
         [](DeciderSettings& s) { s.marginBell->afterCharacters = 59; }},
        {"bell off", [](DeciderSettings& s) { s.marginBell = MarginBell::make("accent", 60); },
         [](SpecialKeysTabTest& t) { t.bellOn()->click(); },
         [](DeciderSettings& s) { s.marginBell.reset(); }},
    };
    for (const Case& c : cases) {
        remake(c.before);
        makeTab();
        // The expectation is taken from the settings before the action, so anything but the
        // intended field must stay as it was.
        DeciderSettings expected = model->settings().current();
        c.expect(expected);
        c.act(*this);
        expectWrittenOnce(expected, c.what);
    }
}

TEST_F(SpecialKeysTabTest, BindingsWithoutAnEntryChangeNothing) {
    makeTab();
    auto* escape = static_cast<SpecialKeyRow*>(row("escape"));
    // Escape has no entry, so these bindings have nothing to change and must not write.
    escape->volumeBinding().set(0.1);
    escape->scopeBinding().set(KeyScope::japaneseOnly);
    escape->pitchBinding().set(4);
    EXPECT_EQ(settingsWrites(), 0);
    EXPECT_TRUE(model->settings().current().specialKeys.empty());
    // A pitch from outside the range is clamped.
    chooseSound("escape", "カチッ");
    // 40 is outside the ±12 range and is stored as 12.
    escape->pitchBinding().set(40);
    EXPECT_EQ(model->settings().current().specialKeys.at(SpecialKey::escape).pitch, 12);
    // "無音" and a new sound start again from the defaults.
    chooseScope("escape", "日本語のときだけ");
    chooseSound("escape", "無音");
    // 無音 drops the entry, so the scope chosen before it is gone and the new sound starts from the
    // defaults.
    chooseSound("escape", "強い音");
    EXPECT_EQ(model->settings().current().specialKeys.at(SpecialKey::escape),
              SpecialKeySound::make("accent", 0.6, KeyScope::both, 0));
    EXPECT_EQ(in<StepperRow>("escape", "pitch")->valueLabel()->text(), "0 半音");
}

TEST_F(SpecialKeysTabTest, ModelSideChangesShowWithoutWritingBack) {
    makeTab();
    changeSettings([](DeciderSettings& s) {
        // 1/3 is not a whole slider step, so it shows as 333; the stored value must remain exactly
        // 1/3, proving the slider did not write back a rounded value.
        s.specialKeys[SpecialKey::kana] =
            SpecialKeySound::make("accent", 1.0 / 3.0, KeyScope::japaneseOnly, -7);
        s.marginBell = MarginBell::make("accent", 90);
    });
    EXPECT_EQ(settingsWrites(), 1);
    EXPECT_EQ(in<SoundPicker>("kana", "sound")->comboBox()->currentText(), "強い音");
    EXPECT_EQ(in<VolumeRow>("kana", "volume")->slider()->value(), 333);
    EXPECT_EQ(in<QComboBox>("kana", "scope")->currentText(), "日本語のときだけ");
    EXPECT_EQ(in<StepperRow>("kana", "pitch")->valueLabel()->text(), "−7 半音");
    EXPECT_TRUE(in<QWidget>("kana", "entryControls")->isEnabled());
    EXPECT_TRUE(bellOn()->isChecked());
    EXPECT_EQ(bellCount()->valueLabel()->text(), "90 文字目");
    EXPECT_EQ(model->settings().current().specialKeys.at(SpecialKey::kana).volume, 1.0 / 3.0);
    EXPECT_EQ(settingsWrites(), 1);
}

TEST_F(SpecialKeysTabTest, BellRemembersItsCountWhileOff) {
    // Fresh and off: on gives 60.
    makeTab();
    bellOn()->click();
    EXPECT_EQ(model->settings().current().marginBell, MarginBell::make("twBell", 60));

    // On at 90 from elsewhere with another sound; off here keeps 90 on the disabled stepper.
    changeSettings([](DeciderSettings& s) { s.marginBell = MarginBell::make("accent", 90); });
    // Turning the bell off clears it from the settings but leaves 90 on the disabled stepper.
    bellOn()->click();
    EXPECT_EQ(model->settings().current().marginBell, std::nullopt);
    EXPECT_FALSE(bellCount()->isEnabled());
    EXPECT_EQ(bellCount()->valueLabel()->text(), "90 文字目");
    bellOn()->click();
    // Turning it on again takes the remembered 90 but the sound twBell, not the earlier accent.
    EXPECT_EQ(model->settings().current().marginBell, MarginBell::make("twBell", 90));

    // A count changed here is the one remembered.
    bellCount()->upButton()->click();
    bellOn()->click();
    bellOn()->click();
    EXPECT_EQ(model->settings().current().marginBell, MarginBell::make("twBell", 91));

    // A new tab starts from 60 again.
    bellOn()->click();
    // A fresh tab has no memory of 91 and starts from 60.
    makeTab();
    EXPECT_EQ(bellCount()->valueLabel()->text(), "60 文字目");
}

TEST_F(SpecialKeysTabTest, PreviewsPlayTheEntryAndTheBell) {
    storeCustomSounds({customSoundJson(uuid, "mine", -12)});
    changeSettings([&](DeciderSettings& s) {
        s.englishVolume = 0.7;
        s.specialKeys[SpecialKey::returnKey] =
            SpecialKeySound::make("custom:" + uuid, 0.4, KeyScope::both, -12);
        s.specialKeys[SpecialKey::space] = SpecialKeySound::make("click", 0.5, KeyScope::both, 3);
    });
    makeTab();
    in<PreviewButton>("returnKey", "preview")->click();
    in<PreviewButton>("space", "preview")->click();
    auto* bell = tab->findChild<PreviewButton*>("bellPreview");
    bell->click();
    changeSettings([](DeciderSettings& s) { s.marginBell = MarginBell::make("accent", 70); });
    bell->click();
    // −24 combines the entry's −12 with the −12 given to the stored custom sound. The bell plays
    // at englishVolume 0.7 with pitch 0, and uses twBell until a bell with accent is set.
    EXPECT_EQ(player.played, (std::vector<PlayedSound>{{"custom:" + uuid, 0.4, -24, {}},
                                                       {"click", 0.5, 3, {}},
                                                       {"twBell", 0.7, 0, {}},
                                                       {"accent", 0.7, 0, {}}}));
}

TEST_F(SpecialKeysTabTest, Screenshot) {
    changeSettings([](DeciderSettings& s) {
        s.specialKeys[SpecialKey::returnKey] =
            SpecialKeySound::make("accent", 0.3, KeyScope::englishOnly, -12);
        s.marginBell = MarginBell::make("twBell", 60);
    });
    // Renders the special keys tab with one Return entry and the bell on at 60.
    screenshot(SettingsTab::specialKeys, "settings-special-keys");
}

}  // namespace
}  // namespace tappino::test
