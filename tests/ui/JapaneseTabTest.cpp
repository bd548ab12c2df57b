/*
 * Tests the Japanese sound tab, which starts silent with its volume, play-mode, preview and
 * variant controls disabled until a sound is chosen. Picking a sound through the combo's
 * activation signal writes one settings change. Choosing silence clears only the sound, and
 * choosing a sound again brings back the other Japanese settings. A red warning appears whenever
 * the Japanese sound equals the English one, including after an edit made outside the tab. The
 * preview plays through the fixture's fake player with the Japanese volume and pitch.
 */
#include "UiFixture.h"

#include "ui/settings/JapaneseTab.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundPicker.h"
#include "ui/widgets/VariantsEditor.h"
#include "ui/widgets/VolumeRow.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace tappino::test {
namespace {

class JapaneseTabTest : public TabFixture<JapaneseTab> {
  public:
    // The sound id, or none for "無音".
    void choose(const char* id) {
        QComboBox* combo = child<SoundPicker>("japaneseSound")->comboBox();
        // Rows are found by their item data: the sound id under the sound role, or the silent
        // entry flagged true under the none role.
        emit combo->activated(id ? combo->findData(QString::fromLatin1(id), SoundPicker::soundRole)
                                 : combo->findData(true, SoundPicker::noneRole));
    }
    // Checked relative to the tab, so it does not depend on the window being on screen.
    bool warningShown() const { return child("sameSoundWarning")->isVisibleTo(tab.get()); }
};

TEST_F(JapaneseTabTest, SilentByDefaultWithEverythingElseGreyed) {
    showTab();
    EXPECT_EQ(tabTexts(tab.get()),
              (QStringList{"## 日本語の音", "音", "[無音]", "音量", "slider", "鳴らし方", "[常に]", "試聴",
                           "## 入れ替える音", "追加する音", "[カチッ]", "追加"}));
    auto* playMode = child<QComboBox>("japanesePlayMode");
    EXPECT_EQ((QStringList{playMode->itemText(0), playMode->itemText(1)}),
              (QStringList{"打ち始めだけ", "常に"}));
    EXPECT_EQ(playMode->count(), 2);
    // These four stay disabled while the sound is silent; only the sound picker stays usable.
    for (const char* name : {"japaneseVolume", "japanesePlayMode", "japanesePreview", "japaneseVariants"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_TRUE(child("japaneseSound")->isEnabled());
    EXPECT_FALSE(warningShown());
    EXPECT_TRUE(unnamedControls(tab.get()).isEmpty()) << unnamedControls(tab.get()).join(", ").toStdString();

    // A sound enables them.
    choose("pop");
    for (const char* name : {"japaneseVolume", "japanesePlayMode", "japanesePreview", "japaneseVariants"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
}

TEST_F(JapaneseTabTest, TheSameSoundAsEnglishWarnsInRedAtOnce) {
    showTab();
    struct Step {
        const char* sound;
        bool warns;
    };
    // Choosing click warns, so the default English sound is click here. Each of the four choices
    // writes once, including the second choice of click.
    const Step steps[] = {{"click", true}, {nullptr, false}, {"click", true}, {"pop", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sound ? step.sound : "無音");
        choose(step.sound);
        EXPECT_EQ(warningShown(), step.warns);
    }
    EXPECT_EQ(settingsWrites(), 4);
    auto* warning = child<QLabel>("sameSoundWarning");
    EXPECT_EQ(warning->text(), "英字と同じ音です。聞き分けられません");
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(0xc0, 0x1c, 0x28));

    // Also when English changes to the Japanese sound elsewhere, without a write from the tab.
    editSettings(*model, [](DeciderSettings& s) { s.englishSound = "pop"; });
    EXPECT_TRUE(warningShown());
    EXPECT_EQ(tabTexts(tab.get()).last(), "英字と同じ音です。聞き分けられません");
    EXPECT_EQ(settingsWrites(), 5);
}

TEST_F(JapaneseTabTest, SilenceKeepsTheOtherJapaneseSettings) {
    editSettings(*model, [](DeciderSettings& s) {
        s.japaneseSound = "pop";
        s.japaneseVolume = 0.7;
        s.japanesePlayMode = PlayMode::burstOnly;
        s.japaneseVariants = {"matcha"};
    });
    showTab();
    const DeciderSettings before = model->settings().current();
    // Silence resets only the sound; the play mode, volume and variants stay stored.
    choose(nullptr);
    DeciderSettings silent = before;
    silent.japaneseSound.reset();
    EXPECT_EQ(model->settings().current(), silent);
    EXPECT_EQ(child<QComboBox>("japanesePlayMode")->currentText(), "打ち始めだけ");
    choose("pop");
    EXPECT_EQ(model->settings().current(), before);
    // The slider runs in thousandths, so a volume of 0.7 reads 700.
    EXPECT_EQ(child<VolumeRow>("japaneseVolume")->slider()->value(), 700);
    EXPECT_TRUE(tabTexts(tab.get()).contains("瓶"));
}

TEST_F(JapaneseTabTest, EachControlWritesItsOwnFieldOnce) {
    struct Case {
        const char* name;
        std::function<void(JapaneseTabTest&)> edit;
        std::function<void(DeciderSettings&)> expected;
    };
    const std::vector<Case> cases{
        {"音", [](JapaneseTabTest& t) { t.choose("matcha"); },
         [](DeciderSettings& s) { s.japaneseSound = "matcha"; }},
        {"無音", [](JapaneseTabTest& t) { t.choose(nullptr); },
         [](DeciderSettings& s) { s.japaneseSound.reset(); }},
        {"音量", [](JapaneseTabTest& t) { t.child<VolumeRow>("japaneseVolume")->slider()->setValue(150); },
         [](DeciderSettings& s) { s.japaneseVolume = 0.15; }},
        {"鳴らし方", [](JapaneseTabTest& t) { emit t.child<QComboBox>("japanesePlayMode")->activated(0); },
         [](DeciderSettings& s) { s.japanesePlayMode = PlayMode::burstOnly; }},
        {"入れ替える音",
         [](JapaneseTabTest& t) {
             // The first built-in sound may be added while it is not the Japanese sound.
             t.child<VariantsEditor>("japaneseVariants")->addButton()->click();
         },
         [](DeciderSettings& s) { s.japaneseVariants = {"click"}; }},
    };
    showTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from defaults with a sound chosen, so every control is enabled before
        // its edit.
        DeciderSettings start = DeciderSettings::defaults();
        start.japaneseSound = "pop";
        model->settings().set(start);
        // Clearing the spy leaves only the write made by the case's edit.
        settingsChanges->clear();
        c.edit(*this);
        EXPECT_EQ(settingsWrites(), 1);
        c.expected(start);
        EXPECT_EQ(model->settings().current(), start);
    }
}

TEST_F(JapaneseTabTest, PreviewPlaysTheJapaneseSoundAtItsVolumeAndPitch) {
    showTab();
    auto* preview = child<PreviewButton>("japanesePreview");
    // With no sound chosen, the preview plays nothing.
    preview->play();
    EXPECT_TRUE(player.played.empty());
    editSettings(*model, [](DeciderSettings& s) {
        s.japaneseSound = "pop";
        s.japaneseVolume = 0.35;
        s.japanesePitch = -2;
        s.englishPitch = 5;
    });
    preview->click();
    // The Japanese pitch of -2 is used, and the English pitch of 5 is ignored.
    EXPECT_EQ(player.played, (std::vector<PlayedSound>{{"pop", 0.35, -2.0, {}}}));
}

TEST_F(JapaneseTabTest, ScreenshotUnderAJapaneseFont) {
    // A sound and a variant are set so the screenshot shows the enabled controls and the variant
    // list.
    editSettings(*model, [](DeciderSettings& s) {
        s.japaneseSound = "click";
        s.japaneseVariants = {"matcha"};
    });
    if (!saveTabScreenshot(context(), SettingsTab::japanese, QStringLiteral("japanese-tab")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
}

}  // namespace
}  // namespace tappino::test
