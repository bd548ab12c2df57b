#include "UiFixture.h"

#include "app/labels/Localized.h"
#include "ui/settings/EnglishTab.h"
#include "ui/settings/GeneralTab.h"
#include "ui/settings/JapaneseTab.h"
#include "ui/settings/PitchScaleTab.h"
#include "ui/settings/SpecialKeysTab.h"
#include "ui/widgets/BoundControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include <functional>
#include <memory>
#include <set>

namespace tappino::test {
namespace {

class BoundControlsTest : public UiFixture {
  protected:
    // The settings and model values every bound control of the tabs shows, all unlike the defaults.
    void changeEverythingUnderneath() {
        DeciderSettings s = DeciderSettings::defaults();
        s.playMode = PlayMode::always;
        s.burstIdleSeconds = 4.5;
        s.burstKeyCount = 9;
        s.englishEnabled = false;
        s.englishSound = "thock";
        s.englishVolume = 0.25;
        s.englishVariants = {"pop", "bell"};
        s.englishRotation = Rotation::sequential;
        s.accentOnSwitch = false;
        s.accentSound = "decide";
        s.quietAfterSwitchKey = true;
        s.quietAfterShiftLetter = true;
        s.noticeOutput = NoticeOutput::light;
        s.lightMenuBar = false;
        s.lightScreenEdge = true;
        s.japaneseSound = "woodKey";
        s.japaneseVolume = 0.8;
        s.japanesePlayMode = PlayMode::burstOnly;
        s.japaneseVariants = {"xylophone"};
        s.japaneseRotation = Rotation::sequential;
        for (SpecialKey key : specialKeyAllCases())
            s.specialKeys.emplace(key, SpecialKeySound::make("typewriter", 0.3, KeyScope::japaneseOnly, 4));
        s.marginBell = MarginBell::make("twBell", 40);
        s.pitchJitter = true;
        s.englishPitch = 3;
        s.japanesePitch = -5;
        s.englishScale = ScaleSettings::make(true, ScaleKind::minor, 5, 2, ScaleMotion::upDown);
        s.japaneseScale = ScaleSettings::make(true, ScaleKind::pentatonic, 9, 3, ScaleMotion::random);
        model->settings().set(s);
        model->status().setLaunchAtLogin(true);
        model->status().setCheckForUpdates(true);
        advance(0);
    }
};

// What a widget and everything in it show: texts, check marks, pop-up choices, slider positions, and
// which parts are greyed out or hidden. The pop-ups' own lists are left out.
QStringList shown(QWidget* widget, QWidget* tab) {
    QStringList lines;
    QList<QWidget*> widgets{widget};
    widgets += widget->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->window() != tab->window())
            continue;
        QString line = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName() +
                       (w->isEnabled() ? "" : " greyed") + (w->isVisibleTo(tab) ? "" : " hidden");
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            line += " " + button->text() + (button->isChecked() ? " checked" : "");
        if (auto* label = qobject_cast<QLabel*>(w))
            line += " " + label->text();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            line += " [" + combo->currentText() + "]";
        if (auto* slider = qobject_cast<QSlider*>(w))
            line += " " + QString::number(slider->value());
        lines << line;
    }
    lines.sort();
    return lines;
}

// Every control the tab and its sections declared as bound, in the order they were declared.
std::vector<QWidget*> boundControls(QWidget* tab) {
    std::vector<QWidget*> controls;
    for (const BoundControls* bound : tab->findChildren<BoundControls*>())
        controls.insert(controls.end(), bound->controls().begin(), bound->controls().end());
    return controls;
}

struct TabCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TabContext&)> make;
};

template <typename Tab>
TabCase tabCase(const char* name) {
    return {name, [](TabContext& context) { return std::make_unique<Tab>(context); }};
}

// A tab that heard the settings change shows exactly what a tab built after the change shows, and every
// bound control shows the change: no control is left out of a refresh.
TEST_F(BoundControlsTest, EveryBoundControlOfEveryTabFollowsSettingsChangedUnderneath) {
    // Previews of a sound that is never missing: nothing to show but the button.
    const std::set<QString> alwaysTheSame{"englishPreview", "accentPreview", "bellPreview"};
    const std::vector<TabCase> tabs{tabCase<GeneralTab>("general"), tabCase<EnglishTab>("english"),
                                    tabCase<JapaneseTab>("japanese"), tabCase<SpecialKeysTab>("special keys"),
                                    tabCase<PitchScaleTab>("pitch and scale")};
    for (const TabCase& c : tabs) {
        SCOPED_TRACE(c.name);
        make();
        model->settings().set(DeciderSettings::defaults());
        model->status().setLaunchAtLogin(false);
        model->status().setCheckForUpdates(false);
        TabContext tabContext = context();
        const std::unique_ptr<QWidget> heard = c.make(tabContext);
        const std::vector<QWidget*> controls = boundControls(heard.get());
        ASSERT_FALSE(controls.empty());
        std::vector<QStringList> before;
        for (QWidget* control : controls)
            before.push_back(shown(control, heard.get()));

        changeEverythingUnderneath();

        const std::unique_ptr<QWidget> built = c.make(tabContext);
        EXPECT_EQ(shown(heard.get(), heard.get()), shown(built.get(), built.get()));
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QString name = controls[i]->objectName();
            if (!alwaysTheSame.contains(name)) {
                EXPECT_NE(shown(controls[i], heard.get()), before[i]) << name.toStdString();
            }
        }
    }
}

// The one-line declaration: the control is named, shows the field, writes a user's edit once, and a
// refresh reads the field and the enable rules again without writing.
TEST_F(BoundControlsTest, AControlAndItsEnableRuleFollowTheModel) {
    QWidget owner;
    auto* bound = new BoundControls(*model, &owner);
    Toggle* enabled = bound->toggle("englishEnabled", L("英字で鳴らす"), &DeciderSettings::englishEnabled);
    StepperRow* count = bound->enableWhen(
        bound->stepper("burstKeyCount", L("打ち始めに鳴らす打数"), DeciderSettings::burstKeyCountMin,
                       DeciderSettings::burstKeyCountMax, 1, &DeciderSettings::burstKeyCount,
                       [](double value) { return QString::number(value); }),
        [](const DeciderSettings& s) { return s.englishEnabled; });
    EXPECT_EQ(enabled->objectName(), "englishEnabled");
    EXPECT_EQ(enabled->accessibleName(), "英字で鳴らす");
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_TRUE(count->isEnabled());
    EXPECT_EQ(count->valueLabel()->text(), "5");

    DeciderSettings settings = model->settings().current();
    settings.englishEnabled = false;
    settings.burstKeyCount = 7;
    model->settings().set(settings);
    const int writes = settingsWrites();
    bound->refresh();
    EXPECT_EQ(settingsWrites(), writes);
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_FALSE(count->isEnabled());
    EXPECT_EQ(count->valueLabel()->text(), "7");

    enabled->click();
    EXPECT_EQ(settingsWrites(), writes + 1);
    EXPECT_TRUE(model->settings().current().englishEnabled);
    bound->refresh();
    EXPECT_TRUE(count->isEnabled());
    EXPECT_EQ(bound->controls(), (std::vector<QWidget*>{enabled, count}));
}

}  // namespace
}  // namespace tappino::test
