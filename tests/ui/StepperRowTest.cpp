/*
 * Tests StepperRow over the fixture's real model, with one row on a double setting (1 to 10 by
 * 0.5) and one on an int setting (1 to 20 by 1) through doubleBinding. A press or stepBy goes
 * through the binding, which writes the settings; settingsWrites counts each write. At a bound, a
 * further step writes nothing and the button toward that bound is disabled. refresh only reads the
 * model. A row over a local int checks the signed semitone text and the buttons' accessible names.
 */
#include "UiFixture.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/NumberText.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/StepperRow.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace tappino::test {
namespace {

class StepperRowTest : public UiFixture {
  protected:
    // The formatter turns the row's double into the label text; the first test expects "2.0 秒" at
    // the starting value.
    StepperRow seconds{L("手が止まったとみなす秒数"),
                       1.0,
                       10.0,
                       0.5,
                       settingsBinding(*model, &DeciderSettings::burstIdleSeconds),
                       [](double v) { return secondsText(v); }};
    // The row steps in doubles, so doubleBinding adapts the int setting; the formatter casts back
    // to int so that 7.0 reads "7 打".
    StepperRow keys{L("打ち始めに鳴らす打数"),
                    1,
                    20,
                    1,
                    doubleBinding(settingsBinding(*model, &DeciderSettings::burstKeyCount)),
                    [](double v) { return L("%1 打").arg(static_cast<int>(v)); }};
};

// From 2.0, one up press adds the 0.5 step to give 2.5, which must show in the model, on the label
// and in the store, from exactly one write.
TEST_F(StepperRowTest, OneStepPerPressThroughTheChangeHandler) {
    EXPECT_EQ(seconds.valueLabel()->text(), "2.0 秒");
    QTest::mouseClick(seconds.upButton(), Qt::LeftButton);
    EXPECT_EQ(model->settings().current().burstIdleSeconds, 2.5);
    EXPECT_EQ(seconds.valueLabel()->text(), "2.5 秒");
    EXPECT_EQ(settingsWrites(), 1);
    EXPECT_EQ(storedSettings()->at("burstIdleSeconds"), 2.5);
}

TEST_F(StepperRowTest, StopsAtItsBounds) {
    struct Case {
        StepperRow* row;
        int steps;
        QString shown;
        bool downEnabled;
        bool upEnabled;
    };
    const std::vector<Case> cases{
        {&seconds, 100, "10.0 秒", true, false},
        {&seconds, -100, "1.0 秒", false, true},
        {&keys, -100, "1 打", false, true},
        {&keys, 100, "20 打", true, false},
    };
    for (const Case& c : cases) {
        // Forty steps are more than the widest walk, which is 19 steps from 1 to 20 for keys and
        // 18 half-steps for seconds. So each case reaches its bound from wherever the previous
        // case left the row.
        for (int i = 0; i < 40; ++i)
            c.row->stepBy(c.steps > 0 ? 1 : -1);
        // The count is read only after the walk, so the walk's own writes do not mask a write made
        // by the step at the bound.
        const int writes = settingsWrites();
        c.row->stepBy(c.steps > 0 ? 1 : -1);  // at the bound: nothing
        EXPECT_EQ(settingsWrites(), writes);
        EXPECT_EQ(c.row->valueLabel()->text(), c.shown);
        EXPECT_EQ(c.row->downButton()->isEnabled(), c.downEnabled) << c.shown.toStdString();
        EXPECT_EQ(c.row->upButton()->isEnabled(), c.upEnabled) << c.shown.toStdString();
    }
}

TEST_F(StepperRowTest, RefreshReadsTheModelAndNeverWrites) {
    editSettings(*model, [](DeciderSettings& s) { s.burstKeyCount = 7; });
    // The count is taken after editSettings' own write, so only a write caused by refresh would
    // change it.
    const int writes = settingsWrites();
    keys.refresh();
    EXPECT_EQ(keys.valueLabel()->text(), "7 打");
    EXPECT_EQ(settingsWrites(), writes);
}

TEST_F(StepperRowTest, SemitoneValues) {
    int pitch = 0;
    // The binding reads and writes the local pitch through references, so this row touches neither
    // the model nor the write count.
    StepperRow row(L("高さ"), -12, 12, 1,
                   doubleBinding({[&] { return pitch; }, [&](const int& v) { pitch = v; }}),
                   [](double v) { return semitoneOffsetDisplayName(static_cast<int>(v)); });
    EXPECT_EQ(row.valueLabel()->text(), "0 半音");
    row.stepBy(-1);
    // Negative offsets use the minus sign "−" rather than an ASCII hyphen, both in the label and
    // in the down button's accessible name.
    EXPECT_EQ(row.valueLabel()->text(), "−1 半音");
    EXPECT_EQ(row.downButton()->accessibleName(), "高さ −");
}

}  // namespace
}  // namespace tappino::test
