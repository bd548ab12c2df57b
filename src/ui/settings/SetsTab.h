#pragma once

#include "core/SoundSet.h"

#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tappino {

class AppModel;
class Dialogs;
class ImportingIndicator;
class SeriesRow;
class SetRow;
struct TabContext;

// The sound sets (apply, rename, export, delete, import by drop or panel, save the current settings)
// and the built-in series (preview, stop, apply).
class SetsTab final : public QWidget {
    Q_OBJECT

  public:
    explicit SetsTab(TabContext& context, QWidget* parent = nullptr);

    void refresh();
    void exportSet(const SoundSet& set);
    void importSetWithPanel();
    // Asks first; deletes only on "削除".
    void confirmDelete(const SoundSet& set);
    // The name the save panel suggests: the display name, with no "/" that would make it a path.
    static QString exportFileName(const SoundSet& set);

  private:
    void refreshSets();
    void refreshSeries();
    SetRow& row(std::size_t index);

    AppModel& m_model;
    Dialogs& m_dialogs;
    QVBoxLayout* m_setRows = nullptr;
    // Rows are kept and reused: the one pressed must not be deleted inside its own click.
    std::vector<SetRow*> m_rows;
    std::vector<SeriesRow*> m_series;
    QPushButton* m_import = nullptr;
    ImportingIndicator* m_importing = nullptr;
};

}  // namespace tappino
