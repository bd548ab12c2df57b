#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QGridLayout;
class QLabel;

namespace tappino {

// What a panel may return: folders when it takes folders, files when it takes files and their
// extension is one of its own.
bool panelAllows(const QString& path, bool files, bool folders, const QStringList& extensions);

// Names a folder's type in Qt's own file panel in the language of the files' types (the desktop's).
// Before the first panel: the panel's file list takes the name when it first reads a folder.
void installFolderTypeText();

// A file panel that shows its message above Qt's own dialog (a native chooser shows it as its title)
// and accepts only what it allows: a folder ends the panel only where folders are chosen, a typed
// name of another type is not taken. Qt's own dialog opens at a size where the places and the size,
// type and date columns show whole.
class PanelDialog final : public QFileDialog {
  public:
    PanelDialog(QWidget* parent, const QString& message, const QString& folder);

    void allow(bool files, bool folders, const QStringList& extensions);
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void addMessage(QGridLayout* grid);
    void fitColumns();
    void fitSidebar();
    // Wider by `more`, within the screen.
    void grow(int more);

    QString m_message;
    QLabel* m_messageLabel = nullptr;
    bool m_sized = false;
    bool m_files = true;
    bool m_folders = false;
    QStringList m_extensions;
};

}  // namespace tappino
