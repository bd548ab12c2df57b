/*
 * Checks the English settings tab in four ways: the texts it shows, which controls are enabled for
 * given settings, that each control writes only its own field, and that previews play at the
 * English volume and pitch. Each case starts from DeciderSettings::defaults() in the model. It
 * clears settingsChanges, applies one edit through editSettings or a widget, and then compares
 * settingsWrites() and model->settings().current() with defaults given the same edit.
 */
#include "UiFixture.h"

#include "ui/settings/EnglishTab.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundPicker.h"
#include "ui/widgets/VariantsEditor.h"
#include "ui/widgets/VolumeRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace tappino::test {
namespace {

class EnglishTabTest : public TabFixture<EnglishTab> {
  public:
    // Acts as a user would: it finds the entry whose soundRole data equals id and emits activated
    // with that index, because setting the current index alone does not emit activated.
    static void choose(SoundPicker* picker, const char* id) {
        QComboBox* combo = picker->comboBox();
        emit combo->activated(combo->findData(QString::fromLatin1(id), SoundPicker::soundRole));
    }
};

TEST_F(EnglishTabTest, TextsInOrderWithTheDefaultSettings) {
    showTab();
    // The expected list follows the tab from top to bottom under default settings, so any added,
    // removed or reordered text changes it.
    EXPECT_EQ(tabTexts(tab.get()),
              (QStringList{
                  "英字で鳴らす",
                  "音",
                  "[カチッ]",
                  "音量",
                  "slider",
                  "試聴",
                  "## 入れ替える音",
                  "追加する音",
                  "[カチッ]",
                  "追加",
                  "切替直後だけ強い音",
                  "強い音",
                  "[強い音]",
                  "試聴",
                  "## 気づきの工夫",
                  "英数・かなキーで切り替えた直後は鳴らさない",
                  "Shift を押しながら打った英字は鳴らさない",
                  "知らせ方",
                  "[音]",
                  "パネルのアイコンを光らせる",
                  "画面の端を光らせる",
                  "英字か日本語の鳴らし方が「打ち始めだけ」のときに効きます。光で知らせるのは英字だけです"}));
    // Order matters: the 知らせ方 case below activates index 2 and expects
    // NoticeOutput::soundAndLight.
    QComboBox* output = child<QComboBox>("noticeOutput");
    EXPECT_EQ((QStringList{output->itemText(0), output->itemText(1), output->itemText(2)}),
              (QStringList{"音", "光だけ", "音と光"}));
    // Every interactive control must carry an accessible name; on failure the message lists the
    // unnamed ones.
    EXPECT_TRUE(unnamedControls(tab.get()).isEmpty()) << unnamedControls(tab.get()).join(", ").toStdString();
}

TEST_F(EnglishTabTest, EnableRulesFollowTheSettingsFromAnywhere) {
    struct Case {
        const char* name;
        std::function<void(DeciderSettings&)> edit;
        bool sound;   // the sound section, the variants and the accent toggle
        bool accent;  // the accent picker and its preview
        bool notice;  // the quiet rules and the way of notice
        // The two light toggles, for the menu bar and the screen edge.
        bool lights;
    };
    // Example of a trace: with English off, sound and accent are disabled, but the Japanese "pop"
    // sound in burstOnly keeps the notice aids effective, and the light output also enables the
    // light toggles.
    const std::vector<Case> cases{
        {"defaults", [](DeciderSettings&) {}, true, true, true, false},
        {"English off, Japanese quiet", [](DeciderSettings& s) { s.englishEnabled = false; }, false, false,
         false, false},
        {"English off, Japanese sounding in bursts",
         [](DeciderSettings& s) {
             s.englishEnabled = false;
             s.japaneseSound = "pop";
             s.japanesePlayMode = PlayMode::burstOnly;
             s.noticeOutput = NoticeOutput::light;
         },
         false, false, true, true},
        {"always, no Japanese sound",
         [](DeciderSettings& s) {
             s.playMode = PlayMode::always;
             s.japanesePlayMode = PlayMode::burstOnly;
             s.noticeOutput = NoticeOutput::soundAndLight;
         },
         true, true, false, false},
        {"always, Japanese always",
         [](DeciderSettings& s) {
             s.playMode = PlayMode::always;
             s.japaneseSound = "pop";
         },
         true, true, false, false},
        {"always, Japanese in bursts",
         [](DeciderSettings& s) {
             s.playMode = PlayMode::always;
             s.japaneseSound = "pop";
             s.japanesePlayMode = PlayMode::burstOnly;
         },
         true, true, true, false},
        {"lights", [](DeciderSettings& s) { s.noticeOutput = NoticeOutput::soundAndLight; }, true, true, true,
         true},
        {"no accent", [](DeciderSettings& s) { s.accentOnSwitch = false; }, true, false, true, false},
    };
    showTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As the menu, a set or a series would change them: the tab follows without writing.
        model->settings().set(DeciderSettings::defaults());
        settingsChanges->clear();
        editSettings(*model, c.edit);
        // At most one write, the edit itself, and zero for the "defaults" case. If the tab wrote a
        // value back while following the change, the count would go past one.
        EXPECT_LE(settingsWrites(), 1);
        DeciderSettings expected = DeciderSettings::defaults();
        // The same edit applied to fresh defaults gives the state the model must still hold, which
        // shows the tab changed nothing on its own.
        c.edit(expected);
        // noticeAidsEffective is static and takes plain settings, so the rule is checked apart
        // from the widgets as well.
        EXPECT_EQ(EnglishTab::noticeAidsEffective(model->settings().current()), c.notice);
        EXPECT_EQ(child("englishSound")->isEnabled(), c.sound);
        EXPECT_EQ(child("englishVolume")->isEnabled(), c.sound);
        EXPECT_EQ(child("englishPreview")->isEnabled(), c.sound);
        EXPECT_EQ(child("englishVariants")->isEnabled(), c.sound);
        EXPECT_EQ(child("accentOnSwitch")->isEnabled(), c.sound);
        EXPECT_EQ(child("accentSound")->isEnabled(), c.accent);
        EXPECT_EQ(child("accentPreview")->isEnabled(), c.accent);
        EXPECT_EQ(child("quietAfterSwitchKey")->isEnabled(), c.notice);
        EXPECT_EQ(child("quietAfterShiftLetter")->isEnabled(), c.notice);
        EXPECT_EQ(child("noticeOutput")->isEnabled(), c.notice);
        EXPECT_EQ(child("lightMenuBar")->isEnabled(), c.lights);
        EXPECT_EQ(child("lightScreenEdge")->isEnabled(), c.lights);
        // The caption stays enabled in every case so its explanation can still be read while the
        // rules it describes are greyed.
        EXPECT_TRUE(child("noticeCaption")->isEnabled());
        // Greyed controls keep showing their values.
        EXPECT_EQ(child<QCheckBox>("lightMenuBar")->isChecked(), expected.lightMenuBar);
        EXPECT_EQ(child<QCheckBox>("englishEnabled")->isChecked(), expected.englishEnabled);
        EXPECT_EQ(model->settings().current(), expected);
    }
}

// For each control, one simulated user action must cause exactly one write that differs from
// defaults in that control's field only.
TEST_F(EnglishTabTest, EachControlWritesItsOwnFieldOnce) {
    struct Case {
        const char* name;
        std::function<void(EnglishTabTest&)> edit;
        std::function<void(DeciderSettings&)> expected;
    };
    // Returns a case edit that clicks the named checkbox; a click flips the value, as the expected
    // lambdas show.
    auto click = [](const char* name) {
        return [name](EnglishTabTest& t) { t.child<QCheckBox>(name)->click(); };
    };
    // The volume case shows the slider's scale: value 250 is stored as 0.25, one thousandth per
    // step.
    const std::vector<Case> cases{
        {"英字で鳴らす", click("englishEnabled"), [](DeciderSettings& s) { s.englishEnabled = false; }},
        {"音", [](EnglishTabTest& t) { choose(t.child<SoundPicker>("englishSound"), "matcha"); },
         [](DeciderSettings& s) { s.englishSound = "matcha"; }},
        {"音量", [](EnglishTabTest& t) { t.child<VolumeRow>("englishVolume")->slider()->setValue(250); },
         [](DeciderSettings& s) { s.englishVolume = 0.25; }},
        {"入れ替える音",
         [](EnglishTabTest& t) {
             // Picking a candidate alone does not write; the add button appends it, and that
             // append is the single write that leaves englishVariants as {"matcha"}.
             auto* variants = t.child<VariantsEditor>("englishVariants");
             choose(variants->candidatePicker(), "matcha");
             variants->addButton()->click();
         },
         [](DeciderSettings& s) { s.englishVariants = {"matcha"}; }},
        {"切替直後だけ強い音", click("accentOnSwitch"), [](DeciderSettings& s) { s.accentOnSwitch = false; }},
        {"強い音", [](EnglishTabTest& t) { choose(t.child<SoundPicker>("accentSound"), "pop"); },
         [](DeciderSettings& s) { s.accentSound = "pop"; }},
        {"英数・かな", click("quietAfterSwitchKey"),
         [](DeciderSettings& s) { s.quietAfterSwitchKey = true; }},
        {"Shift", click("quietAfterShiftLetter"), [](DeciderSettings& s) { s.quietAfterShiftLetter = true; }},
        {"知らせ方", [](EnglishTabTest& t) { emit t.child<QComboBox>("noticeOutput")->activated(2); },
         [](DeciderSettings& s) { s.noticeOutput = NoticeOutput::soundAndLight; }},
    };
    showTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->settings().set(DeciderSettings::defaults());
        settingsChanges->clear();
        c.edit(*this);
        EXPECT_EQ(settingsWrites(), 1);
        DeciderSettings expected = DeciderSettings::defaults();
        c.expected(expected);
        EXPECT_EQ(model->settings().current(), expected);
    }

    // The light toggles, once a light is chosen.
    editSettings(*model, [](DeciderSettings& s) { s.noticeOutput = NoticeOutput::light; });
    settingsChanges->clear();
    child<QCheckBox>("lightMenuBar")->click();
    child<QCheckBox>("lightScreenEdge")->click();
    // One write per click: defaults have lightMenuBar on and lightScreenEdge off, and each click
    // flips one of them.
    EXPECT_EQ(settingsWrites(), 2);
    EXPECT_FALSE(model->settings().current().lightMenuBar);
    EXPECT_TRUE(model->settings().current().lightScreenEdge);
}

TEST_F(EnglishTabTest, AChangeElsewhereShowsWithoutAWriteBack) {
    showTab();
    editSettings(*model, [](DeciderSettings& s) {
        s.englishSound = "matcha";
        s.englishVolume = 0.3333;
        s.noticeOutput = NoticeOutput::light;
        s.quietAfterShiftLetter = true;
    });
    EXPECT_EQ(settingsWrites(), 1);
    // The picker shows the display label for id "matcha", not the id itself.
    EXPECT_EQ(child<SoundPicker>("englishSound")->comboBox()->currentText(), "瓶");
    // 0.3333 shows as 333 on the thousandth-step slider, while the model keeps 0.3333 exactly, so
    // the coarser slider value was not written back.
    EXPECT_EQ(child<VolumeRow>("englishVolume")->slider()->value(), 333);
    EXPECT_EQ(model->settings().current().englishVolume, 0.3333);
    EXPECT_EQ(child<QComboBox>("noticeOutput")->currentText(), "光だけ");
    EXPECT_TRUE(child<QCheckBox>("quietAfterShiftLetter")->isChecked());
}

TEST_F(EnglishTabTest, PreviewsPlayAtTheEnglishVolumeAndPitch) {
    showTab();
    editSettings(*model, [](DeciderSettings& s) {
        s.englishVolume = 0.25;
        s.englishPitch = 3;
        s.accentSound = "pop";
    });
    player.played.clear();
    child<QPushButton>("englishPreview")->click();
    child<QPushButton>("accentPreview")->click();
    // Both previews use the English volume 0.25 and pitch 3; the English one plays the default
    // "click" and the accent one plays accentSound "pop".
    EXPECT_EQ(player.played, (std::vector<PlayedSound>{{"click", 0.25, 3.0, {}}, {"pop", 0.25, 3.0, {}}}));
    // The one write is the editSettings call; previews write nothing.
    EXPECT_EQ(settingsWrites(), 1);
}

TEST_F(EnglishTabTest, ScreenshotUnderAJapaneseFont) {
    editSettings(*model, [](DeciderSettings& s) {
        s.englishVariants = {"matcha", "pop"};
        s.noticeOutput = NoticeOutput::soundAndLight;
    });
    // A false result is taken to mean the CJK font is absent, so the test skips instead of
    // failing.
    if (!saveTabScreenshot(context(), SettingsTab::english, QStringLiteral("english-tab")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
}

}  // namespace
}  // namespace tappino::test
