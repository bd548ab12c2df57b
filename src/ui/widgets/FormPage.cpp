/*
 * Builds a frameless, vertically scrolling page whose content is one column of widgets held at the
 * top by a trailing stretch; filling() places a page in a tab edge to edge.
 */
#include "ui/widgets/FormPage.h"

#include "ui/widgets/FormSection.h"
#include "ui/widgets/WheelGuard.h"

#include <QVBoxLayout>

namespace tappino {

FormPage::FormPage(QWidget* parent) : QScrollArea(parent) {
    WheelGuard::install();
    // The content is resized to the viewport, so its width follows the page and only its height
    // scrolls.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 12, 16, 12);
    m_column->setSpacing(12);
    // Sections stay at the top; the space below them stretches.
    m_column->addStretch(1);
    setWidget(content);
}

FormPage* FormPage::filling(QWidget* tab) {
    auto* page = new FormPage(tab);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

FormSection* FormPage::addSection(const QString& header) {
    auto* section = new FormSection(header);
    addWidget(section);
    return section;
}

void FormPage::addWidget(QWidget* widget) {
    // Inserted before the stretch, which stays last: with two widgets and the stretch (count 3),
    // the new widget goes at index 2.
    m_column->insertWidget(m_column->count() - 1, widget);
}

}  // namespace tappino
