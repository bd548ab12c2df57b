#pragma once

#include "ui/dialogs/Dialogs.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tappino {

// The installed applications by icon and name, several chosen at once; typing narrows the list.
// "その他…" ends the dialog asking for the file panel instead.
class AppChooserDialog final : public QDialog {
    Q_OBJECT

  public:
    explicit AppChooserDialog(const AppChooserRequest& request, QWidget* parent = nullptr);

    // The chosen applications' desktop files, in the list's order.
    QStringList chosenPaths() const;
    bool wantsFilePanel() const { return m_wantsFilePanel; }

    QLineEdit* filterField() const { return m_filter; }
    QListWidget* list() const { return m_list; }
    QPushButton* otherButton() const { return m_other; }
    QPushButton* openButton() const { return m_open; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyFilter(const QString& text);

    QLineEdit* m_filter;
    QListWidget* m_list;
    QPushButton* m_other;
    QPushButton* m_open;
    bool m_wantsFilePanel = false;
};

}  // namespace tappino
