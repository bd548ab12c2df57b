#include "app/labels/GeneralLabels.h"

#include "app/labels/Localized.h"
#include "app/labels/NumberText.h"

namespace tappino {

namespace {

std::string withValue(const char* key, const std::string& value) {
    return L(key).arg(QString::fromStdString(value)).toStdString();
}

}  // namespace

std::string burstIdleSecondsDisplayText(double seconds) {
    return withValue("%1 秒", fixedText(seconds, 1));
}

std::string burstKeyCountDisplayText(int count) {
    return withValue("%1 打", std::to_string(count));
}

std::string updateCheckCaption(const std::string& host) {
    return withValue(
        "オンにすると 1 日 1 回、%1 から最新の版の情報だけを取りに行きます。個人情報や入力した内容は"
        "送りません（ふつうのウェブの通信と同じく、IP アドレスと OS・アプリの版は先方に伝わります）。",
        host);
}

std::string loginItemErrorText(const std::string& description) {
    return withValue("ログイン時の起動を切り替えられませんでした: %1", description);
}

}  // namespace tappino
