#pragma once

#include <QString>

namespace tappino {

// A text shown as it is on a button, tab or menu item: Qt reads "&" as the mark of a shortcut key, so
// a stored name such as "Rock & Roll" gets it doubled.
QString literalText(QString text);

// A tooltip that shows a stored name as it is: Qt guesses whether a tooltip is markup, so "<b>x</b>"
// or "a<br>b" would render as markup. The name is escaped inside rich text that keeps its spaces and
// line breaks and still wraps a long name. An empty name gives an empty text: no tooltip at all.
// A tooltip is no longer what a screen reader should read: give the widget the plain name as its
// accessible description where it had no other.
QString literalToolTip(const QString& text);

}  // namespace tappino
