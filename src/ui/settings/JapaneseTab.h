#pragma once

#include <QWidget>

class QLabel;

namespace tappino {

class AppModel;
class BoundControls;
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
    BoundControls* m_bound;
    QLabel* m_sameSoundWarning;
};

}  // namespace tappino
