#pragma once

#include "core/SoundSet.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tappino {

class AppModel;
class NameField;

// One saved or built-in set: the current-set mark (its place kept when hidden), the name (fixed with
// "内蔵" for a built-in set, editable for the user's), apply, export and, for the user's, delete.
class SetRow final : public QWidget {
    Q_OBJECT

  public:
    explicit SetRow(AppModel& model, QWidget* parent = nullptr);

    // Shows this set; an edit in progress survives unless the set's stored name changed.
    void setSet(const SoundSet& set);
    // The current-set mark, from the model.
    void refreshMark();
    const std::optional<SoundSet>& set() const { return m_set; }

    std::function<void(const SoundSet&)> onExport;
    std::function<void(const SoundSet&)> onDelete;

  private:
    AppModel& m_model;
    std::optional<SoundSet> m_set;
    QLabel* m_mark;
    QLabel* m_builtInName;
    QLabel* m_builtInBadge;
    NameField* m_name;
    QPushButton* m_apply;
    QPushButton* m_export;
    QPushButton* m_delete;
};

}  // namespace tappino
