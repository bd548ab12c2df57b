/*
 * Builds the settings window. A centred row of checkable tool buttons sits in an exclusive
 * QButtonGroup, one per entry of settingsWindowTabs, each keyed by its tab's enum value, above a
 * QStackedWidget. Choosing a tab works both ways. A toggled button calls showTab, which builds the
 * page on first use, sets the title and writes the tab to the status part. The status part's
 * changed signal calls followModel, which checks the matching button and so reaches showTab.
 * m_pages has one slot per tab, null until that page is built.
 */
#include "ui/settings/SettingsWindow.h"

#include "app/labels/Localized.h"
#include "ui/settings/SettingsWindowIcons.h"
#include "ui/settings/SettingsWindowTabs.h"
#include "ui/widgets/AppIcon.h"
#include "ui/widgets/TextStyles.h"
#include "ui/widgets/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tappino {

namespace {

// Until a tab's own screen exists: its title, centred.
QWidget* makePlaceholder(const QString& title) {
    QLabel* label = makeLabel(title, {TextStyle::secondary});
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Every page scrolls inside the fixed frame; a page that scrolls by itself is taken as it is.
QWidget* scrollable(QWidget* content) {
    // A page that already scrolls would otherwise be wrapped in a second scroll area.
    if (qobject_cast<QAbstractScrollArea*>(content))
        return content;
    auto* area = new QScrollArea;
    // The content is sized to the area and scrolls only when its own minimum size is larger than
    // the area.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

}  // namespace

SettingsWindow::SettingsWindow(TabContext context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_context(context),
      m_buttons(new QButtonGroup(this)),
      m_stack(new QStackedWidget(this)) {
    // Closing deletes the window together with every page built so far.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(fixedWidth, fixedHeight);
    setWindowIcon(appIcon());
    WheelGuard::install();
    // The desktop's keys for closing a window that has no buttons to close it.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    // Only emits the signal; the window leaves ending the program to whoever listens.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &SettingsWindow::quitRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(2);
    bar->addStretch(1);
    // Checking one button unchecks the previous one, which emits idToggled with false; the handler
    // ignores that.
    m_buttons->setExclusive(true);
    for (const SettingsWindowTab& tab : settingsWindowTabs()) {
        auto* button = new QToolButton(this);
        button->setText(L(tab.title));
        button->setAccessibleName(button->text());
        button->setIcon(settingsTabIcon(tab.tab));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // The id is the enum value, so tabButton, m_pages and the table all use the same index.
        m_buttons->addButton(button, static_cast<int>(tab.tab));
        bar->addWidget(button);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(m_stack, 1);

    // Toggled, not clicked: assistive technologies switch a checkable button without a click.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            showTab(static_cast<SettingsTab>(id));
    });
    connect(&m_context.model.status(), &StatusPart::changed, this, &SettingsWindow::followModel);
    // Checks the button of the model's tab, which through idToggled shows that tab and builds its
    // page.
    followModel();
    // Falls back to showing the general tab directly if following the model left general current
    // with no page built.
    if (m_current == SettingsTab::general && !page(SettingsTab::general))
        showTab(SettingsTab::general);
}

QToolButton* SettingsWindow::tabButton(SettingsTab tab) const {
    return static_cast<QToolButton*>(m_buttons->button(static_cast<int>(tab)));
}

QWidget* SettingsWindow::page(SettingsTab tab) const {
    return m_pages.at(static_cast<std::size_t>(tab));
}

void SettingsWindow::followModel() {
    QToolButton* button = tabButton(m_context.model.status().settingsTab());
    // Checks the button only when it is unchecked. After showTab writes the tab to the model, a
    // changed signal that comes back finds the button already checked and stops, so there is no
    // loop.
    if (!button->isChecked())
        button->setChecked(true);
}

void SettingsWindow::showTab(SettingsTab tab) {
    m_current = tab;
    // A reference into the array, so the page built here is stored in its slot.
    QWidget*& slot = m_pages.at(static_cast<std::size_t>(tab));
    if (!slot) {
        slot = buildPage(tab);
        // The stack becomes the page's parent; the page is not rebuilt on later visits and lives
        // until the window is deleted.
        m_stack->addWidget(slot);
    }
    m_stack->setCurrentWidget(slot);
    // Needed when showTab is called without a click, such as the constructor's fallback; an
    // already checked button is left alone, so it does not toggle again.
    if (!tabButton(tab)->isChecked())
        tabButton(tab)->setChecked(true);
    setWindowTitle(L(settingsWindowTab(tab).title));
    // The model is updated last, so a changed signal that re-enters followModel finds the button
    // checked.
    m_context.model.status().setSettingsTab(tab);
}

QWidget* SettingsWindow::buildPage(SettingsTab tab) {
    const SettingsWindowTab& entry = settingsWindowTab(tab);
    // A table entry without a factory gets a label with the tab's title.
    QWidget* content = entry.factory ? entry.factory(m_context) : makePlaceholder(L(entry.title));
    return scrollable(content);
}

}  // namespace tappino
