/*
 * Turns a TextStyle into a change of one widget's palette or font, and builds labels and buttons
 * with those styles. applyTextStyle reads the widget's current palette or font and changes only
 * what its style names, so styles stack: makeLabel applies them in list order, and caption then
 * callout gives 0.85 × 0.92 ≈ 0.78 of the size.
 */
#include "ui/widgets/TextStyles.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace tappino {

namespace {

// The disabled colours stay the window's: a greyed row greys its coloured texts too.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        // Both roles get the colour, so it holds whichever of the two the widget draws its text
        // with.
        palette.setColor(group, QPalette::Text, color);
    }
    widget->setPalette(palette);
}

void scaleFont(QWidget* widget, double factor) {
    QFont font = widget->font();
    // Relative to the current size, so applying the same style twice shrinks the text twice: 0.85
    // × 0.85 ≈ 0.72.
    font.setPointSizeF(font.pointSizeF() * factor);
    widget->setFont(font);
}

}  // namespace

void applyTextStyle(QWidget* widget, TextStyle style) {
    switch (style) {
        case TextStyle::secondary:
            // The placeholder colour is read once, from the widget's palette at this call, and
            // then set explicitly.
            setTextColor(widget, widget->palette().color(QPalette::PlaceholderText));
            break;
        case TextStyle::caption:
            scaleFont(widget, 0.85);
            break;
        case TextStyle::callout:
            scaleFont(widget, 0.92);
            break;
        case TextStyle::headline: {
            QFont font = widget->font();
            font.setBold(true);
            widget->setFont(font);
            break;
        }
        case TextStyle::red:
            setTextColor(widget, QColor(0xc0, 0x1c, 0x28));
            break;
        case TextStyle::green:
            setTextColor(widget, QColor(0x1a, 0x7f, 0x37));
            break;
    }
}

QLabel* makeLabel(const QString& text, std::initializer_list<TextStyle> styles, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    for (TextStyle style : styles)
        applyTextStyle(label, style);
    return label;
}

QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    return button;
}

}  // namespace tappino
