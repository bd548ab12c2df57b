#pragma once

#include "core/MarginBell.h"
#include "ui/widgets/Binding.h"

#include <QWidget>

namespace tappino {

class AppModel;
class BoundControls;

// "マージンベル": on or off, after how many sounding character keys on a line it rings, and its preview.
// While the bell is off the section remembers the last count, so switching it on again restores it.
class MarginBellSection final : public QWidget {
    Q_OBJECT

  public:
    explicit MarginBellSection(AppModel& model, QWidget* parent = nullptr);

    void refresh();
    int lastCount() const { return m_lastCount; }

    Binding<bool> isOnBinding();
    Binding<int> countBinding();

  private:
    AppModel& m_model;
    int m_lastCount = MarginBell::defaultAfterCharacters;
    BoundControls* m_bound;
};

}  // namespace tappino
