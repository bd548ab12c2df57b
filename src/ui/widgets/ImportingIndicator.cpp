/*
 * Lays out a small indeterminate progress bar beside a one-line label in the secondary style, with
 * no margins.
 */
#include "ui/widgets/ImportingIndicator.h"

#include "app/labels/Localized.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace tappino {

ImportingIndicator::ImportingIndicator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* busy = new QProgressBar(this);
    // A range of 0 to 0 makes the bar show busy with no value, so no progress has to be fed to it.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(48, 8);
    layout->addWidget(busy);
    QLabel* text = makeLabel(L("取り込み中…"), {TextStyle::secondary}, this);
    text->setWordWrap(false);
    layout->addWidget(text);
    // The bar itself reads as the label's text to screen readers.
    busy->setAccessibleName(text->text());
    setAccessibleName(text->text());
}

}  // namespace tappino
