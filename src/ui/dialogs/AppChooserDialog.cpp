#include "ui/dialogs/AppChooserDialog.h"

#include "app/labels/Localized.h"
#include "ui/widgets/LiteralText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tappino {

namespace {

constexpr int pathRole = Qt::UserRole;

QPushButton* makeChooserButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

AppChooserDialog::AppChooserDialog(const AppChooserRequest& request, QWidget* parent)
    : QDialog(parent),
      m_filter(new QLineEdit(this)),
      m_list(new QListWidget(this)),
      m_other(makeChooserButton(L("その他…"), QStringLiteral("otherApp"), this)),
      m_open(makeChooserButton(L("開く"), QStringLiteral("openApps"), this)) {
    setAccessibleName(request.message);
    resize(420, 480);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(request.message, this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    layout->addWidget(message);

    m_filter->setObjectName(QStringLiteral("appFilter"));
    m_filter->setPlaceholderText(L("検索"));
    m_filter->setAccessibleName(m_filter->placeholderText());
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);

    m_list->setObjectName(QStringLiteral("apps"));
    m_list->setAccessibleName(request.message);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(24, 24));
    m_list->setUniformItemSizes(true);
    for (const AppChooserRequest::App& app : request.apps) {
        // Names are data, not markup: a list item shows its text as it is.
        auto* item = new QListWidgetItem(app.icon, app.name, m_list);
        item->setData(pathRole, app.path);
        item->setToolTip(literalToolTip(app.name));
    }
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    auto* cancel = makeChooserButton(L("キャンセル"), QStringLiteral("cancelApps"), this);
    buttons->addWidget(m_other);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_open);
    layout->addLayout(buttons);
    m_open->setDefault(true);
    m_open->setEnabled(false);

    connect(m_filter, &QLineEdit::textChanged, this, &AppChooserDialog::applyFilter);
    // The arrows move through the list while the typing stays in the field.
    m_filter->installEventFilter(this);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_open->setEnabled(!chosenPaths().isEmpty()); });
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (!chosenPaths().isEmpty())
            accept();
    });
    connect(m_open, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_other, &QPushButton::clicked, this, [this] {
        m_wantsFilePanel = true;
        reject();
    });
    m_filter->setFocus();
}

QStringList AppChooserDialog::chosenPaths() const {
    QStringList paths;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->isSelected() && !item->isHidden())
            paths.append(item->data(pathRole).toString());
    }
    return paths;
}

bool AppChooserDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AppChooserDialog::applyFilter(const QString& text) {
    const QString wanted = text.trimmed();
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    if (first && chosenPaths().isEmpty())
        m_list->setCurrentItem(first);
    m_open->setEnabled(!chosenPaths().isEmpty());
}

}  // namespace tappino
