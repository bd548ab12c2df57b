#pragma once

#include <QMenu>

class QAction;

namespace tappino {

class AppModel;

// The submenu "音のセット": one tickable item per set in the model's order, the current one ticked, then
// "今の設定をセットとして保存…". Items are kept and updated in place; choosing the ticked set changes
// nothing and it stays ticked. A long name is shortened in its middle, whole in the item's tooltip.
class SetsMenu final : public QMenu {
    Q_OBJECT

  public:
    explicit SetsMenu(AppModel& model, QWidget* parent = nullptr);

    void refresh();
    // The set items, in order.
    QList<QAction*> setActions() const;

  signals:
    // "今の設定をセットとして保存…" was chosen; emitted at the next turn of the event loop, after the
    // menu has closed, so that the dialog it leads to is not shown under an open menu.
    void saveRequested();

  private:
    QString shownName(const QString& name) const;
    void choose(QAction* action);

    AppModel& m_model;
    QAction* m_separator;
    QAction* m_save;
};

}  // namespace tappino
