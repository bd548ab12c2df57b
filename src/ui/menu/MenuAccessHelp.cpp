#include "ui/menu/MenuAccessHelp.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

namespace tappino {

QString MenuAccessHelp::text(const KeyAccessHelp& help) {
    return QCoreApplication::translate(
               "MenuAccessHelp",
               "キーを押したことを知るには、キーボードの入力デバイスを読む許可が必要です。次のどちらかを行っ"
               "てください。\n\n"
               "今すぐ有効にする（この画面の前にいる人だけ）：%1 に次の 1 "
               "行を書いてから、次のコマンドを実行します。\n%2\n%3\n\n"
               "次のログインから有効にする（すべての入力デバイスを読めるようになります）：\n%4\n\n"
               "どちらの方法でも、あなたが動かすすべてのプログラムが、すべてのキー入力を読めるように"
               "なります。\n"
               "許可が有効になると、このプログラムは自分で気づきます。再起動はいりません。")
        .arg(help.udevRulePath, help.udevRule, help.udevReload, help.groupCommand);
}

void MenuAccessHelp::show(const KeyAccessHelp& help) {
    static QPointer<QMessageBox> box;
    if (!box) {
        box = new QMessageBox(QMessageBox::Information,
                              QCoreApplication::translate("MenuAccessHelp", "入力監視の許可"), text(help),
                              QMessageBox::Ok);
        box->setTextFormat(Qt::PlainText);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace tappino
