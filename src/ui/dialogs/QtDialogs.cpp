#include "ui/dialogs/QtDialogs.h"

#include "ui/dialogs/TextPromptDialog.h"
#include "ui/widgets/AppIcon.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace tappino {

namespace {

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
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return patterns.join(QLatin1Char(' '));
}

// A file dialog whose accept takes a chosen folder as well as files.
class FilesAndFoldersDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && QFileInfo(chosen.front()).isDir() && fileMode() != QFileDialog::Directory) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

QString QtDialogs::buttonText(const QString& text) {
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool QtDialogs::run(QDialog& dialog) {
    if (m_closed)
        return false;
    dialog.setWindowTitle(QStringLiteral("Tappino"));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (m_activateNext) {
        m_activateNext = false;
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    }
    m_open.emplace_back(&dialog);
    dialog.exec();
    std::erase_if(m_open, [&](const QPointer<QDialog>& d) { return d.isNull() || d == &dialog; });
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
    QMessageBox box(request.parent);
    // A question or a report carries the program's icon; the alarm signs are for failures and
    // deletions.
    if (request.style == AlertRequest::Style::informational)
        box.setIconPixmap(appIcon().pixmap(QSize(64, 64), box.devicePixelRatioF()));
    else
        box.setIcon(iconFor(request.style));
    box.setTextFormat(Qt::PlainText);
    box.setText(request.message);
    box.setInformativeText(request.informativeText);
    // The informative label guesses rich text whatever the box's format: names stay literal.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box.setAccessibleName(request.message);
    std::vector<QAbstractButton*> buttons;
    for (const AlertRequest::Button& b : request.buttons) {
        const auto role = b.isCancel        ? QMessageBox::RejectRole
                          : b.isDestructive ? QMessageBox::DestructiveRole
                                            : QMessageBox::AcceptRole;
        QPushButton* button = box.addButton(buttonText(b.text), role);
        button->setAccessibleName(b.text);
        if (b.isCancel)
            box.setEscapeButton(button);
        buttons.push_back(button);
    }
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    if (!run(box))
        return cancelAnswer(request);
    const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return it == buttons.end() ? cancelAnswer(request) : static_cast<int>(it - buttons.begin());
}

std::optional<QString> QtDialogs::promptText(const TextPromptRequest& request) {
    if (m_closed)
        return std::nullopt;
    TextPromptDialog dialog(request);
    if (!run(dialog) || dialog.result() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

QStringList QtDialogs::openPanel(const OpenPanelRequest& request) {
    if (m_closed)
        return {};
    FilesAndFoldersDialog dialog(request.parent, request.message, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (request.allowsFolders && !request.allowsFiles) {
        dialog.setFileMode(QFileDialog::Directory);
    } else {
        dialog.setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setNameFilter(nameFilter(request.extensions));
        if (request.allowsFolders)
            dialog.setOption(QFileDialog::DontUseNativeDialog);
    }
    if (!request.acceptText.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptText);
    if (!run(dialog) || dialog.result() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> QtDialogs::savePanel(const SavePanelRequest& request) {
    if (m_closed)
        return std::nullopt;
    QFileDialog dialog(request.parent, request.message, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.extension.isEmpty()) {
        dialog.setDefaultSuffix(request.extension);
        dialog.setNameFilter(nameFilter({request.extension}));
    }
    dialog.selectFile(request.suggestedName);
    if (!run(dialog) || dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace tappino
