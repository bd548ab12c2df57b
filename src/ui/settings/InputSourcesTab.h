#pragma once

#include "core/InputMode.h"
#include "core/InputSourceOverrides.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace tappino {

class AppModel;
class FormSection;
struct TabContext;

// The current input source with its judgement, the buttons that force it to a mode or hand it back to
// the automatic rule, and every source registered that way.
class InputSourcesTab final : public QWidget {
    Q_OBJECT
  public:
    struct OverrideEntry {
        std::string id;
        InputMode mode;
        friend bool operator==(const OverrideEntry&, const OverrideEntry&) = default;
    };

    explicit InputSourcesTab(TabContext& context, QWidget* parent = nullptr);
    void refresh();

    // English registrations, then Japanese ones, ordered by the identifier's characters; a source in
    // both sets keeps its English row first.
    static std::vector<OverrideEntry> entries(const InputSourceOverrides& overrides);
    static QString modeName(InputMode mode);

  private:
    struct Row {
        QWidget* widget;
        QLabel* id;
        QLabel* mode;
        QPushButton* remove;
        std::string sourceID;
    };
    void makeCurrentSourceSection(FormSection* section);
    void makeOverridesSection(FormSection* section);
    Row& row(std::size_t index);

    AppModel& m_model;
    QLabel* m_source = nullptr;
    QLabel* m_mode = nullptr;
    QLabel* m_empty = nullptr;
    FormSection* m_overrides = nullptr;
    // Rows are kept and reused: a row pressed away must not be deleted inside its own click.
    std::vector<Row> m_rowPool;
};

}  // namespace tappino
