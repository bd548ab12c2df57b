/*
 * Turns stored names into texts Qt shows as they are: ampersands doubled for buttons and menus,
 * tooltips as escaped rich text.
 */
#include "ui/widgets/LiteralText.h"

namespace tappino {

QString literalText(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

QString literalToolTip(const QString& text) {
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace tappino
