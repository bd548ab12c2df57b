/*
 * Shows every alert, prompt and file panel as a Qt widget. Each modal call first checks m_closed,
 * builds its dialog on the stack and hands it to run. run sets the title and application modality,
 * brings the dialog forward if activateApp asked for it, records it in m_open and blocks in exec.
 * closeForQuit sets m_closed and rejects everything in m_open, so each waiting call returns its
 * cancel answer. A report is made on the heap instead: it is non-modal, deletes itself when
 * closed, and stays in m_open only while it exists. Open and save panels remember the folder they
 * were last left in, in m_lastFolders.
 */
#include "ui/dialogs/QtDialogs.h"

#include "ui/dialogs/AppChooserDialog.h"
#include "ui/dialogs/PanelDialog.h"
#include "ui/dialogs/TextPromptDialog.h"
#include "ui/widgets/AppIcon.h"
#include "ui/widgets/LiteralText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>
#include <vector>

namespace tappino {

namespace {

// The warning case breaks out to the one return after the switch, so every path returns, including
// a value outside the enum.
QMessageBox::Icon iconFor(AlertRequest::Style style) {
    switch (style) {
        case AlertRequest::Style::informational:
            return QMessageBox::Information;
        case AlertRequest::Style::critical:
            return QMessageBox::Critical;
        case AlertRequest::Style::warning:
            break;
    }
    return QMessageBox::Warning;
}

// "png wav" as a file-dialog filter; every file when empty.
QString nameFilter(const QStringList& extensions) {
    if (extensions.isEmpty())
        return QString();
    // For {"png", "wav"} the patterns are "*.png" and "*.wav", joined as "*.png *.wav".
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return patterns.join(QLatin1Char(' '));
}

// Qt's own texts (the file dialog's buttons and columns, a field's menu) in Japanese, as the rest of
// the program; the program's own texts are Japanese without a table.
void installQtTranslations() {
    QCoreApplication* const app = QCoreApplication::instance();
    // With no application there is nothing to install into. A translator already under that name
    // as a direct child of the application means an earlier QtDialogs has run this, so a second
    // instance installs nothing twice.
    if (!app || app->findChild<QTranslator*>(QStringLiteral("qtbaseTranslator"), Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("qtbaseTranslator"));
    // If the catalog is not found, the translator stays a child of the application uninstalled, so
    // the name check above still stops a retry. The folder type text is installed either way.
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    installFolderTypeText();
}

// The message, its details and the buttons in order, all as plain text; the first button is the
// default. Returns the buttons in the request's order.
std::vector<QAbstractButton*> fillAlert(QMessageBox& box, const AlertRequest& request) {
    // A question or a report carries the program's icon; the alarm signs are for failures and
    // deletions.
    if (request.style == AlertRequest::Style::informational)
        box.setIconPixmap(appIcon().pixmap(QSize(64, 64), box.devicePixelRatioF()));
    else
        box.setIcon(iconFor(request.style));
    // The format is set before the text, so the message is never parsed as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.message);
    box.setInformativeText(request.informativeText);
    // The informative label guesses rich text whatever the box's format: names stay literal.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box.setAccessibleName(request.message);
    std::vector<QAbstractButton*> buttons;
    for (const AlertRequest::Button& b : request.buttons) {
        // A button marked both cancel and destructive takes the reject role.
        const auto role = b.isCancel        ? QMessageBox::RejectRole
                          : b.isDestructive ? QMessageBox::DestructiveRole
                                            : QMessageBox::AcceptRole;
        // The label goes through literalText while the accessible name keeps the request's raw
        // text.
        QPushButton* button = box.addButton(literalText(b.text), role);
        button->setAccessibleName(b.text);
        // Escape clicks this button.
        if (b.isCancel)
            box.setEscapeButton(button);
        buttons.push_back(button);
    }
    // Return answers 0, the first button.
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    // The vector keeps the request's order, so a clicked button's position in it is the answer.
    return buttons;
}

}  // namespace

QtDialogs::QtDialogs() {
    installQtTranslations();
}

// Only reports carry WA_DeleteOnClose. The modal dialogs are stack objects in the calls' frames
// and must not be deleted here.
QtDialogs::~QtDialogs() {
    // The reports still on screen; the modal dialogs belong to the calls running them.
    for (const QPointer<QDialog>& open : m_open) {
        if (QDialog* const dialog = open.data(); dialog && dialog->testAttribute(Qt::WA_DeleteOnClose))
            delete dialog;
    }
}

bool QtDialogs::run(QDialog& dialog, const QString& title) {
    // After a quit no dialog is shown.
    if (m_closed)
        return false;
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Only the first dialog after activateApp is brought forward. It is shown before exec so that
    // raise and activateWindow act on a visible window.
    if (m_activateNext) {
        m_activateNext = false;
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    }
    // It is recorded before exec so that closeForQuit, running inside exec's event loop, can
    // reject it.
    m_open.emplace_back(&dialog);
    dialog.exec();
    // Removes this dialog along with any reports already destroyed.
    std::erase_if(m_open, [&](const QPointer<QDialog>& d) { return d.isNull() || d == &dialog; });
    // If closeForQuit ran during exec, the caller treats the dialog as cancelled whatever its
    // result.
    return !m_closed;
}

void QtDialogs::closeForQuit() {
    m_closed = true;
    for (const QPointer<QDialog>& open : m_open) {
        if (QDialog* const dialog = open.data())
            dialog->reject();
    }
}

int QtDialogs::alert(const AlertRequest& request) {
    if (m_closed)
        return cancelAnswer(request);
    // A report returns 0 at once, without waiting for any click.
    if (request.buttons.size() <= 1) {
        report(request);
        return 0;
    }
    QMessageBox box(request.parent);
    const std::vector<QAbstractButton*> buttons = fillAlert(box, request);
    if (!run(box, QStringLiteral("Tappino")))
        return cancelAnswer(request);
    // Closing without a click leaves clickedButton matching none of these, so the cancel answer is
    // used. For example, with "Delete" and "Cancel" (cancel) the answer is 1.
    const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return it == buttons.end() ? cancelAnswer(request) : static_cast<int>(it - buttons.begin());
}

// Nothing waits for the OK: the box stays on screen, the menu and the keys go on, and closing it
// deletes it.
void QtDialogs::report(const AlertRequest& request) {
    // Parented to the request's parent, it outlives this call and deletes itself when closed.
    auto* box = new QMessageBox(request.parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    fillAlert(*box, request);
    box->setWindowTitle(QStringLiteral("Tappino"));
    box->setWindowModality(Qt::NonModal);
    // Reports never go through run, which is what prunes otherwise, so the entries of destroyed
    // reports are dropped here.
    std::erase_if(m_open, [](const QPointer<QDialog>& d) { return d.isNull(); });
    m_open.emplace_back(box);
    box->show();
    if (m_activateNext) {
        m_activateNext = false;
        box->raise();
        box->activateWindow();
    }
}

std::optional<QString> QtDialogs::promptText(const TextPromptRequest& request) {
    if (m_closed)
        return std::nullopt;
    TextPromptDialog dialog(request);
    // A rejected prompt and a quit both give no text.
    if (!run(dialog, QStringLiteral("Tappino")) || dialog.result() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

QString QtDialogs::startFolder(const QString& panel, const QString& requested) const {
    // For example, a requested "/tmp/x" that is not a folder falls through to the panel's last
    // folder. If that folder is gone too, the home folder is used.
    if (!requested.isEmpty() && QFileInfo(requested).isDir())
        return requested;
    const QString last = m_lastFolders.value(panel);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

QStringList QtDialogs::openPanel(const OpenPanelRequest& request) {
    if (m_closed)
        return {};
    // Open panels are keyed by their message, so two panels with the same message share one last
    // folder.
    PanelDialog dialog(request.parent, request.message, startFolder(request.message, request.directory));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.allow(request.allowsFiles, request.allowsFolders, request.extensions);
    // A folders-only panel uses directory mode and shows no files.
    if (request.allowsFolders && !request.allowsFiles) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setNameFilter(nameFilter(request.extensions));
        // No desktop chooser takes files and folders in one panel: Qt's own does.
        if (request.allowsFolders)
            dialog.setOption(QFileDialog::DontUseNativeDialog);
    }
    if (!request.acceptText.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptText);
    const QString title = request.message.isEmpty() ? QStringLiteral("Tappino") : request.message;
    if (!run(dialog, title) || dialog.result() != QDialog::Accepted)
        return {};
    // The folder is remembered only when the panel is accepted.
    m_lastFolders.insert(request.message, dialog.directory().absolutePath());
    // A desktop chooser may let through what this panel does not take.
    QStringList chosen;
    // Each path is filtered again, since the desktop chooser does not go through
    // PanelDialog::accept.
    for (const QString& path : dialog.selectedFiles()) {
        if (panelAllows(path, request.allowsFiles, request.allowsFolders, request.extensions))
            chosen.append(path);
    }
    // A single-choice panel returns at most the first path kept.
    if (!request.allowsMultiple && chosen.size() > 1)
        chosen = chosen.mid(0, 1);
    return chosen;
}

QStringList QtDialogs::chooseApps(const AppChooserRequest& request) {
    if (m_closed)
        return {};
    AppChooserDialog chooser(request, request.parent);
    // The chooser's message is its title. A quit gives an empty list.
    if (!run(chooser, request.message))
        return {};
    if (chooser.result() == QDialog::Accepted)
        return chooser.chosenPaths();
    // When the chooser asked for the file panel, the panel opens after the chooser has closed; a
    // plain cancel gives an empty list.
    return chooser.wantsFilePanel() ? openPanel(request.otherPanel) : QStringList();
}

std::optional<QString> QtDialogs::savePanel(const SavePanelRequest& request) {
    if (m_closed)
        return std::nullopt;
    // The key keeps save panels apart from open panels. For example, "Export" with "wav" gives
    // "save:Exportwav".
    const QString panel = QStringLiteral("save:") + request.message + request.extension;
    PanelDialog dialog(request.parent, request.message, startFolder(panel, request.directory));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.extension.isEmpty()) {
        // A typed name without a suffix gets this extension.
        dialog.setDefaultSuffix(request.extension);
        dialog.setNameFilter(nameFilter({request.extension}));
    }
    dialog.selectFile(request.suggestedName);
    const QString title = request.message.isEmpty() ? QStringLiteral("Tappino") : request.message;
    // The list is checked for emptiness because front is taken from it below.
    if (!run(dialog, title) || dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    m_lastFolders.insert(panel, dialog.directory().absolutePath());
    return dialog.selectedFiles().front();
}

}  // namespace tappino
