#pragma once

#include <QString>

#include <initializer_list>

class QLabel;
class QPushButton;
class QWidget;

namespace tappino {

// The text styles of the screens. A tab styles a label with `applyTextStyle(label, TextStyle::caption)`
// or makes one with `makeLabel(text, {TextStyle::callout, TextStyle::secondary})`.
enum class TextStyle {
    secondary,  // the palette's placeholder colour
    caption,    // 0.85 of the font size
    callout,    // 0.92 of the font size
    headline,   // bold
    red,
    green,
};

void applyTextStyle(QWidget* widget, TextStyle style);
// A label that shows its text literally (never as markup), word-wrapped, in the given styles.
QLabel* makeLabel(const QString& text, std::initializer_list<TextStyle> styles = {},
                  QWidget* parent = nullptr);
// A push button with a fixed text, named for tests and, by its text, for assistive technologies.
QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent = nullptr);

}  // namespace tappino
