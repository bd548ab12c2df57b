#include "app/labels/SoundsTabLabels.h"

#include "app/labels/Localized.h"
#include "app/labels/NumberText.h"

namespace tappino {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QString customSoundDurationText(double seconds) {
    return L("%1 秒").arg(qs(fixedText(seconds, 1)));
}

QString gainFactorText(double gain) {
    return L("×%1").arg(qs(fixedText(gain, 2)));
}

}  // namespace tappino
