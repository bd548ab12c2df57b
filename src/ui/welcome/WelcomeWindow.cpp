#include "ui/welcome/WelcomeWindow.h"

#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/widgets/AsmrChoiceButtons.h"
#include "ui/widgets/TextStyles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tappino {

WelcomeWindow::WelcomeWindow(AppModel& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_permission(new QPushButton(L("許可の手順を見る"), this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L("Tappino へようこそ"));
    setObjectName(QStringLiteral("onboarding"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(
        makeLabel(L("Tappino は、英字入力のときにキーを押すと音を鳴らします。\n"
                    "そのために、キーボードの入力を読む許可（input グループか udev の規則）が必要です。"),
                  {}, this));
    layout->addWidget(makeLabel(
        L("・どのキーを押したかは、保存も送信もしません。\n"
          "・判定に使うのは「文字のキーか」「Ctrl などを一緒に押しているか」だけです。\n"
          "・新しい版の確認（設定の「一般」）をオンにしない限り、インターネットにはつながりません。"),
        {}, this));
    layout->addWidget(makeLabel(L("下のボタンを押すと、許可の手順が表示されます。"), {}, this));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_permission->setAccessibleName(m_permission->text());
    m_permission->setDefault(true);
    buttonRow->addWidget(m_permission);
    layout->addLayout(buttonRow);
    connect(m_permission, &QPushButton::clicked, this, [this] { m_model.status().requestPermission(); });

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(makeLabel(
        L("鳴らし方を選べます（選ばなければ標準のままです。あとから設定の「一般」でも変えられます）。"),
        {TextStyle::callout}, this));
    m_asmr = new AsmrChoiceButtons(model, this);
    layout->addWidget(m_asmr);
    connect(m_asmr, &AsmrChoiceButtons::noteToggled, this, &WelcomeWindow::fitHeight);

    // Only a change to granted closes the window; a change to missing does nothing.
    connect(&m_model.status(), &StatusPart::changed, this, &WelcomeWindow::dismissIfGranted);
    fitHeight();
}

void WelcomeWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Queued: a window closed inside its own show would come back half shown.
    if (m_model.status().permissionGranted())
        QMetaObject::invokeMethod(this, &WelcomeWindow::dismissIfGranted, Qt::QueuedConnection);
}

void WelcomeWindow::dismissIfGranted() {
    if (m_model.status().permissionGranted() && isVisible())
        close();
}

// The width is fixed and the height follows the wrapped texts; the window never scrolls.
void WelcomeWindow::fitHeight() {
    // A hidden child leaves the sizes its ancestors' layouts keep of them as they were: the window
    // would still measure the buttons with the note and not shrink back.
    for (QWidget* child : findChildren<QWidget*>())
        child->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    setFixedSize(fixedWidth, layout()->totalHeightForWidth(fixedWidth));
}

}  // namespace tappino
