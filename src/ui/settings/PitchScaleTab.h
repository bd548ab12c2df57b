#pragma once

#include <QWidget>

class QLabel;

namespace tappino {

class AppModel;
class BoundControls;
class PitchScaleSection;
struct TabContext;

// "高さと音階": the pitch wobble, each input mode's pitch and scale with its preview, and a red warning
// under the page, always in view, while both modes walk the same scale.
class PitchScaleTab final : public QWidget {
    Q_OBJECT

  public:
    explicit PitchScaleTab(TabContext& context, QWidget* parent = nullptr);

    void refresh();
    PitchScaleSection* englishSection() const { return m_english; }
    PitchScaleSection* japaneseSection() const { return m_japanese; }

  private:
    AppModel& m_model;
    BoundControls* m_bound;
    PitchScaleSection* m_english;
    PitchScaleSection* m_japanese;
    QLabel* m_sameScale;
};

}  // namespace tappino
