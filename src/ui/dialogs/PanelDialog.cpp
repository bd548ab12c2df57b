#include "ui/dialogs/PanelDialog.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tappino {

namespace {

// Qt names a folder's type through its own table, whose Japanese lacks the entry since Qt 6 moved it
// (context QAbstractFileIconProvider), while a file's type is the MIME database's comment in the
// user's language. A folder takes the same database's comment for "inode/directory": both in one
// language, "フォルダー" under a Japanese locale.
class FolderTypeText final : public QTranslator {
  public:
    explicit FolderTypeText(QObject* parent) : QTranslator(parent) {
        setObjectName(QStringLiteral("folderTypeText"));
    }
    // Called on the file model's gatherer thread too, which asks the same database for the files.
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (std::strcmp(context, "QAbstractFileIconProvider") != 0 || std::strcmp(sourceText, "Folder") != 0)
            return QString();
        return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

void installFolderTypeText() {
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || app->findChild<QTranslator*>(QStringLiteral("folderTypeText"), Qt::FindDirectChildrenOnly))
        return;
    QCoreApplication::installTranslator(new FolderTypeText(app));
}

bool panelAllows(const QString& path, bool files, bool folders, const QStringList& extensions) {
    const QFileInfo info(path);
    if (info.isDir())
        return folders;
    if (!files)
        return false;
    return extensions.isEmpty() || extensions.contains(info.suffix(), Qt::CaseInsensitive);
}

PanelDialog::PanelDialog(QWidget* parent, const QString& message, const QString& folder)
    : QFileDialog(parent, message, folder), m_message(message) {}

void PanelDialog::allow(bool files, bool folders, const QStringList& extensions) {
    m_files = files;
    m_folders = folders;
    m_extensions = extensions;
}

void PanelDialog::accept() {
    const QStringList chosen = selectedFiles();
    if (acceptMode() == QFileDialog::AcceptOpen && fileMode() != QFileDialog::Directory) {
        if (m_folders && !chosen.isEmpty() && QFileInfo(chosen.front()).isDir()) {
            QDialog::accept();
            return;
        }
        for (const QString& path : chosen) {
            const QFileInfo info(path);
            if (info.isFile() && !panelAllows(path, m_files, m_folders, m_extensions))
                return;
        }
    }
    QFileDialog::accept();
}

void PanelDialog::showEvent(QShowEvent* event) {
    // Qt's own dialog has a layout; a native chooser has none and shows the title instead.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        if (!m_message.isEmpty() && !m_messageLabel)
            addMessage(grid);
        if (!m_sized) {
            m_sized = true;
            if (auto* model = findChild<QFileSystemModel*>())
                connect(model, &QFileSystemModel::directoryLoaded, this, &PanelDialog::fitColumns);
            fitColumns();
            fitSidebar();
        }
    }
    QFileDialog::showEvent(event);
}

// The size, type and date columns as wide as what they show, the names taking what is left; the
// panel grows to hold them with room for names, never beyond its screen.
void PanelDialog::fitColumns() {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        view->resizeColumnToContents(column);
        others += header->sectionSize(column);
    }
    const int nameWidth = std::max(header->sectionSize(0), metrics.horizontalAdvance(QLatin1Char('x')) * 32);
    const int wanted = nameWidth + others + view->verticalScrollBar()->sizeHint().width() + 4;
    if (view->viewport()->width() < wanted)
        grow(wanted - view->viewport()->width());
}

// The places on the left ("コンピューター", the home folder) whole, the file list keeping its width.
void PanelDialog::fitSidebar() {
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* sidebar = findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (!splitter || !sidebar || splitter->count() != 2)
        return;
    QList<int> sizes = splitter->sizes();
    const int wanted = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() +
                       sidebar->verticalScrollBar()->sizeHint().width();
    if (sizes.at(0) >= wanted)
        return;
    const int more = wanted - sizes.at(0);
    sizes[0] = wanted;
    grow(more);
    sizes[1] = std::max(0, splitter->width() - wanted - splitter->handleWidth());
    splitter->setSizes(sizes);
}

void PanelDialog::grow(int more) {
    int newWidth = width() + more;
    if (const QScreen* const shown = screen())
        newWidth = std::min(newWidth, shown->availableGeometry().width());
    resize(newWidth, height());
}

void PanelDialog::addMessage(QGridLayout* grid) {
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> placed;
    while (grid->count() > 0) {
        Placed p{nullptr, 0, 0, 0, 0};
        grid->getItemPosition(grid->count() - 1, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(grid->count() - 1);
        placed.push_back(p);
    }
    const int rows = grid->rowCount();
    for (int row = rows - 1; row >= 0; --row)
        grid->setRowStretch(row + 1, grid->rowStretch(row));
    grid->setRowStretch(0, 0);
    int columns = 1;
    for (const Placed& p : placed) {
        grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
        columns = std::max(columns, p.column + p.columnSpan);
    }
    m_messageLabel = new QLabel(m_message, this);
    m_messageLabel->setObjectName(QStringLiteral("panelMessage"));
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    grid->addWidget(m_messageLabel, 0, 0, 1, columns);
    // Added while the dialog is being shown: it would stay hidden, and the rows where they were.
    m_messageLabel->show();
    grid->activate();
}

}  // namespace tappino
