#pragma once

#include <QWidget>

#include <vector>

namespace tappino {

class AppModel;
class BoundControls;
class MarginBellSection;
class SpecialKeyRow;
struct TabContext;

// "特別キー": the sounds of the seven special keys in two sections, then the margin bell.
class SpecialKeysTab final : public QWidget {
    Q_OBJECT

  public:
    explicit SpecialKeysTab(TabContext& context, QWidget* parent = nullptr);

    void refresh();
    const std::vector<SpecialKeyRow*>& rows() const { return m_rows; }
    MarginBellSection* marginBell() const { return m_marginBell; }

  private:
    AppModel& m_model;
    BoundControls* m_bound;
    std::vector<SpecialKeyRow*> m_rows;
    MarginBellSection* m_marginBell;
};

}  // namespace tappino
