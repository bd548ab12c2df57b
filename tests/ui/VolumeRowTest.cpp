/*
 * Tests VolumeRow bound to englishVolume, with refresh connected to each settings change. The
 * slider works in thousandths, so 0.6 shows as 600 and 1/3 as 333. Every value set during a drag
 * is written, a key press writes once, and a model value off that grid is shown rounded without
 * being written back.
 */
#include "UiFixture.h"

#include "app/labels/Localized.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/VolumeRow.h"

#include <QSlider>
#include <QTest>

namespace tappino::test {
namespace {

class VolumeRowTest : public UiFixture {
  protected:
    VolumeRowTest() {
        QObject::connect(&model->settings(), &SettingsPart::changed, &row, &VolumeRow::refresh);
    }
    VolumeRow row{L("音量"), settingsBinding(*model, &DeciderSettings::englishVolume)};
};

TEST_F(VolumeRowTest, EveryValueOfADragIsWritten) {
    QSlider* slider = row.slider();
    EXPECT_EQ(slider->value(), 600);
    EXPECT_EQ(slider->accessibleName(), "音量");
    slider->setSliderDown(true);
    for (int value : {550, 500, 420})
        slider->setValue(value);
    slider->setSliderDown(false);
    // Three values give three writes: nothing waits for the slider's release. The last value, 420,
    // is stored as 0.42.
    EXPECT_EQ(settingsWrites(), 3);
    EXPECT_DOUBLE_EQ(model->settings().current().englishVolume, 0.42);
    EXPECT_DOUBLE_EQ(storedSettings()->at("englishVolume").get<double>(), 0.42);
}

TEST_F(VolumeRowTest, KeysMoveItToo) {
    row.slider()->setFocus();
    // End moves the slider to its maximum, 1000, which is written as 1.0.
    QTest::keyClick(row.slider(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(model->settings().current().englishVolume, 1.0);
    EXPECT_EQ(settingsWrites(), 1);
}

TEST_F(VolumeRowTest, AValueOffTheSliderGridIsNotWrittenBack) {
    editSettings(*model, [](DeciderSettings& s) { s.englishVolume = 1.0 / 3.0; });
    EXPECT_EQ(row.slider()->value(), 333);
    // The one write counted is editSettings' own; refresh must not write 0.333 back over 1/3.
    EXPECT_EQ(settingsWrites(), 1);
    EXPECT_DOUBLE_EQ(model->settings().current().englishVolume, 1.0 / 3.0);
}

}  // namespace
}  // namespace tappino::test
