/*
 * Builds status and settings texts from Japanese format keys through L(), inserting the given
 * values.
 */
#include "app/labels/GeneralLabels.h"

#include "app/labels/Localized.h"

namespace tappino {

QString burstKeyCountDisplayText(int count) {
    return L("%1 打").arg(count);
}

QString updateCheckCaption(const QString& host) {
    return L("オンにすると 1 日 1 回、%1 から最新の版の情報だけを取りに行きます。個人情報や入力した内容は"
             "送りません（ふつうのウェブの通信と同じく、IP アドレスと OS・アプリの版は先方に伝わります）。")
        .arg(host);
}

QString loginItemErrorText(const QString& description) {
    return L("ログイン時の起動を切り替えられませんでした: %1").arg(description);
}

QString soundOutputUnreachableText() {
    return L("サウンド出力に接続できません");
}

// While the output is unreachable, the icon's own text is dropped and the tooltip reads "Tappino："
// followed by the unreachable line.
QString statusToolTip(const QString& iconText, bool soundOutputReachable) {
    return soundOutputReachable ? iconText : L("Tappino：%1").arg(soundOutputUnreachableText());
}

}  // namespace tappino
