#pragma once

#include <QListView>

namespace tappino {

// A list of records, one line each, of which one row is chosen and shown with its controls beside
// the list by the screen (one set of controls for all rows, so the screen costs the same with a
// thousand records as with one). It is as tall as its rows up to `shownRows` and scrolls the rest;
// the arrows choose. Set the model before connecting to `chosen`.
class ChoiceList final : public QListView {
    Q_OBJECT

  public:
    ChoiceList(const QString& accessibleName, int shownRows, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void choose(int row);
    // After the rows changed: the height follows them, and a chosen row that went hands the choice
    // to the one that took its place.
    void followRows();

  signals:
    // The chosen row, -1 for none.
    void chosen(int row);

  private:
    int m_shownRows;
    int m_lastChosen = 0;
};

}  // namespace tappino
