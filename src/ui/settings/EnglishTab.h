#pragma once

#include "core/DeciderSettings.h"

#include <QWidget>

namespace tappino {

class AppModel;
class BoundControls;
class FormSection;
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
    BoundControls* m_bound;
};

}  // namespace tappino
