#pragma once

#include "core/SoundSet.h"

#include <QString>
#include <QWidget>

#include <vector>

class QListView;
class QPushButton;

namespace tappino {

class AppModel;
class ChoiceList;
class Dialogs;
class ImportingIndicator;
class SeriesRow;
class SetRow;
class SoundSetsModel;
struct TabContext;

// The sound sets (apply, rename, export, delete, import by drop or panel, save the current settings)
// and the built-in series (preview, stop, apply). The sets are rows of one list with one row of
// controls for the chosen set, so that the tab costs the same with five hundred sets as with three.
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
    QListView* setsList() const;
    // The controls of the chosen set.
    SetRow* editor() const { return m_editor; }

  private:
    void refreshSets();
    void refreshSeries();
    // Shows the chosen row in the editor.
    void showChosen();

    AppModel& m_model;
    Dialogs& m_dialogs;
    SoundSetsModel* m_sets = nullptr;
    ChoiceList* m_list = nullptr;
    // One editor, kept and reused: the one pressed must not be deleted inside its own click.
    SetRow* m_editor = nullptr;
    std::vector<SeriesRow*> m_series;
    QPushButton* m_import = nullptr;
    ImportingIndicator* m_importing = nullptr;
};

}  // namespace tappino
