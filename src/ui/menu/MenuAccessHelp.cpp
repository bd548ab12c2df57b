/*
 * Builds the keyboard-access help in two forms from the same Prose: as one plain text, and as a
 * modeless dialog. In the dialog the prose sits in wrapping, mouse-selectable labels. Each rule,
 * path and command sits in a read-only fixed-width field made wide enough to show it whole. show
 * keeps at most one dialog alive through a static guarded pointer and brings it to the front.
 */
#include "ui/menu/MenuAccessHelp.h"

#include "app/labels/Localized.h"
#include "ui/widgets/TextStyles.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace tappino {

namespace {

// The prose around the fields, in reading order; the path sits inside the second sentence.
struct Prose {
    QString intro =
        L("キーを押したことを知るには、キーボードの入力デバイスを読む許可が必要です。次のどちらかを"
          "行ってください。");
    QString nowLead = L("今すぐ有効にする（この画面の前にいる人だけ）：");
    QString nowAfterPath = L("に次の 1 行を書いてから、次のコマンドを実行します。");
    QString laterLead = L("次のログインから有効にする（すべての入力デバイスを読めるようになります）：");
    QString closing =
        L("どちらの方法でも、あなたが動かすすべてのプログラムが、すべてのキー入力を読めるように"
          "なります。\n"
          "許可が有効になると、このプログラムは自分で気づきます。再起動はいりません。");
};

// One line the user types or copies: never wrapped, wide enough to show it whole.
QLineEdit* makeField(const QString& text, const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The accessible name is the field's own text, so a screen reader reads out the command
    // itself.
    field->setAccessibleName(text);
    // With the cursor at 0, a field narrower than its text still shows the text's start.
    field->setCursorPosition(0);
    // The line edit's own text margins (2 px each side) and its frame, as the style draws them.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    // Width is the text's advance plus the 4 px of margins named above and 1 px more; the height
    // stays that of the size hint. Text 300 px wide gives contents 305 px wide.
    const QSize contents(field->fontMetrics().horizontalAdvance(text) + 4 + 1, field->sizeHint().height());
    // sizeFromContents adds the frame the style draws, so the minimum width holds the whole text
    // with its frame.
    field->setMinimumWidth(
        field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, field).width());
    return field;
}

QLabel* makeProse(const QString& text, QWidget* parent) {
    QLabel* label = makeLabel(text, {}, parent);
    // Mouse selection only: the prose can be copied but does not take keyboard focus.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

QString MenuAccessHelp::text(const KeyAccessHelp& help) {
    const Prose prose;
    // The path sits between nowLead and nowAfterPath, as in the sentence around it; the rule, the
    // reload command and the group command each get a line of their own.
    return prose.intro + QStringLiteral("\n\n") + prose.nowLead + help.udevRulePath + u' ' +
           prose.nowAfterPath + u'\n' + help.udevRule + u'\n' + help.udevReload + QStringLiteral("\n\n") +
           prose.laterLead + u'\n' + help.groupCommand + QStringLiteral("\n\n") + prose.closing;
}

QDialog* MenuAccessHelp::makeDialog(const KeyAccessHelp& help, QWidget* parent) {
    const Prose prose;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("accessHelp"));
    dialog->setWindowTitle(L("キーボードの入力を読む許可"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(6);
    // gap adds 10 px on top of the 6 px spacing, setting the two ways apart from the intro and
    // from the closing.
    const auto gap = [layout] { layout->addSpacing(10); };

    layout->addWidget(makeProse(prose.intro, dialog));
    gap();
    layout->addWidget(makeProse(prose.nowLead, dialog));
    layout->addWidget(makeField(help.udevRulePath, QStringLiteral("udevRulePath"), dialog));
    layout->addWidget(makeProse(prose.nowAfterPath, dialog));
    layout->addWidget(makeField(help.udevRule, QStringLiteral("udevRule"), dialog));
    layout->addWidget(makeField(help.udevReload, QStringLiteral("udevReload"), dialog));
    gap();
    layout->addWidget(makeProse(prose.laterLead, dialog));
    layout->addWidget(makeField(help.groupCommand, QStringLiteral("groupCommand"), dialog));
    gap();
    layout->addWidget(makeProse(prose.closing, dialog));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    // Each button's accessible name follows its translated text.
    for (QAbstractButton* button : buttons->buttons())
        button->setAccessibleName(button->text());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // The fields are there to be copied from; a window opening with one of them selected would look
    // like an edit in progress.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    return dialog;
}

void MenuAccessHelp::show(const KeyAccessHelp& help) {
    // A QPointer turns null once its dialog is deleted, which WA_DeleteOnClose does on close, so
    // the next show builds a new dialog.
    static QPointer<QDialog> dialog;
    if (!dialog) {
        // Made with no parent, as a top-level window. help is read only when the dialog is built,
        // so a later call while it is open shows the dialog already built.
        dialog = makeDialog(help);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace tappino
