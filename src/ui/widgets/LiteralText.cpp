#include "ui/widgets/LiteralText.h"

namespace tappino {

QString literalText(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace tappino
