#pragma once

#include "core/DeciderSettings.h"

#include <QWidget>

namespace tappino {

class AppModel;
class ChoiceBox;
class FormSection;
class PreviewButton;
class SoundPicker;
class Toggle;
class VariantsEditor;
class VolumeRow;
struct TabContext;

// How keys sound in English input: whether at all, the sound, its volume and variants, the accent
// after a switch to English, and the aids that make a switch noticeable.
class EnglishTab final : public QWidget {
    Q_OBJECT

  public:
    explicit EnglishTab(TabContext& context, QWidget* parent = nullptr);

    // The quiet rules and the notice lights act only in burst mode, for English or a sounding
    // Japanese input.
    static bool noticeAidsEffective(const DeciderSettings& settings);

    void refresh();

  private:
    FormSection* makeSoundSection();
    FormSection* makeAccentSection();
    FormSection* makeNoticeSection();

    AppModel& m_model;
    Toggle* m_enabled;
    FormSection* m_soundSection;
    SoundPicker* m_sound;
    VolumeRow* m_volume;
    PreviewButton* m_preview;
    VariantsEditor* m_variants;
    FormSection* m_accentSection;
    Toggle* m_accentOnSwitch;
    QWidget* m_accentGroup;
    SoundPicker* m_accentSound;
    PreviewButton* m_accentPreview;
    QWidget* m_noticeGroup;
    Toggle* m_quietAfterSwitchKey;
    Toggle* m_quietAfterShiftLetter;
    ChoiceBox* m_noticeOutput;
    QWidget* m_lightGroup;
    Toggle* m_lightMenuBar;
    Toggle* m_lightScreenEdge;
};

}  // namespace tappino
