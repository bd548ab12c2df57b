#pragma once

#include <QWidget>

class QLabel;

namespace tappino {

class AppModel;
class ChoiceBox;
class PreviewButton;
class SoundPicker;
class VariantsEditor;
class VolumeRow;
struct TabContext;

// How keys sound in Japanese input: its sound (silent by default), volume, play mode and variants, with
// a warning when it sounds like English input.
class JapaneseTab final : public QWidget {
    Q_OBJECT

  public:
    explicit JapaneseTab(TabContext& context, QWidget* parent = nullptr);

    void refresh();

  private:
    AppModel& m_model;
    SoundPicker* m_sound;
    QWidget* m_soundGroup;
    VolumeRow* m_volume;
    ChoiceBox* m_playMode;
    PreviewButton* m_preview;
    VariantsEditor* m_variants;
    QLabel* m_sameSoundWarning;
};

}  // namespace tappino
