#include "ui/settings/GeneralTab.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/GeneralLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/AsmrChoiceButtons.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/TextStyles.h"
#include "ui/widgets/Toggle.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace tappino {

namespace {

QVBoxLayout* stackIn(QWidget* widget, int spacing) {
    auto* stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// The desktop has no settings pane for login items; the autostart folder is where they live.
void openLoginItemsFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart");
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

GeneralTab::GeneralTab(TabContext& context, QWidget* parent)
    : QWidget(parent),
      m_model(context.model),
      m_asmr(new AsmrChoiceButtons(m_model)),
      m_launchAtLogin(new Toggle(L("ログイン時に起動"), {[this] { return m_model.launchAtLogin(); },
                                                         [this](bool on) { m_model.setLaunchAtLogin(on); }})),
      m_approval(new QWidget),
      m_loginError(makeLabel({}, {TextStyle::red})),
      m_checkForUpdates(
          new Toggle(L("新しい版を確認する"), {[this] { return m_model.checkForUpdates(); },
                                               [this](bool on) { m_model.setCheckForUpdates(on); }})),
      m_updateCaption(makeLabel({}, {TextStyle::caption, TextStyle::secondary})),
      m_playMode(new ChoiceBox(ChoiceBox::entries(playModeAllCases(), playModeDisplayName),
                               enumBinding(settingsBinding(m_model, &DeciderSettings::playMode)))),
      m_idleSeconds(new StepperRow(
          L("手が止まったとみなす秒数"), DeciderSettings::burstIdleSecondsMin,
          DeciderSettings::burstIdleSecondsMax, 0.5,
          settingsBinding(m_model, &DeciderSettings::burstIdleSeconds),
          [](double seconds) { return QString::fromStdString(burstIdleSecondsDisplayText(seconds)); })),
      m_keyCount(new StepperRow(
          L("打ち始めに鳴らす打数"), DeciderSettings::burstKeyCountMin, DeciderSettings::burstKeyCountMax, 1,
          doubleBinding(settingsBinding(m_model, &DeciderSettings::burstKeyCount)), [](double count) {
              return QString::fromStdString(burstKeyCountDisplayText(static_cast<int>(count)));
          })) {
    auto* page = new FormPage;
    page->addSection(L("鳴らし方のおすすめ"))->addWidget(m_asmr);

    FormSection* rows = page->addSection();
    rows->addWidget(m_launchAtLogin);

    QVBoxLayout* approval = stackIn(m_approval, 6);
    approval->addWidget(makeLabel(L("ログイン時の起動は、システム設定でオフになっているか、許可が必要です"),
                                  {TextStyle::secondary}));
    auto* openSettings = new QPushButton(L("システム設定を開く"));
    openSettings->setObjectName(QStringLiteral("openLoginItems"));
    openSettings->setAccessibleName(openSettings->text());
    openSettings->setAutoDefault(false);
    connect(openSettings, &QPushButton::clicked, this, &openLoginItemsFolder);
    approval->addWidget(openSettings, 0, Qt::AlignLeading);
    rows->addWidget(m_approval);
    rows->addWidget(m_loginError);

    auto* updates = new QWidget;
    QVBoxLayout* updateStack = stackIn(updates, 4);
    updateStack->addWidget(m_checkForUpdates);
    // The same host the update checker fetches its feed from.
    m_updateCaption->setText(
        QString::fromStdString(updateCheckCaption(m_model.updateChecker().feedURL().host().toStdString())));
    updateStack->addWidget(m_updateCaption);
    rows->addWidget(updates);

    rows->addRow(L("英字の鳴らし方"), m_playMode);
    rows->addWidget(m_idleSeconds);
    rows->addWidget(m_keyCount);

    m_launchAtLogin->setObjectName(QStringLiteral("launchAtLogin"));
    m_approval->setObjectName(QStringLiteral("loginItemApproval"));
    m_loginError->setObjectName(QStringLiteral("loginItemError"));
    m_checkForUpdates->setObjectName(QStringLiteral("checkForUpdates"));
    m_updateCaption->setObjectName(QStringLiteral("updateCaption"));
    m_playMode->setObjectName(QStringLiteral("playMode"));
    m_idleSeconds->setObjectName(QStringLiteral("burstIdleSeconds"));
    m_keyCount->setObjectName(QStringLiteral("burstKeyCount"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(&m_model, &AppModel::settingsChanged, this, &GeneralTab::refresh);
    connect(&m_model, &AppModel::statusChanged, this, &GeneralTab::refresh);
    refresh();
}

void GeneralTab::refresh() {
    m_launchAtLogin->refresh();
    m_approval->setVisible(m_model.loginItemNeedsApproval());
    const auto& error = m_model.loginItemError();
    m_loginError->setVisible(error.has_value());
    if (error)
        m_loginError->setText(QString::fromStdString(loginItemErrorText(error->toStdString())));
    m_checkForUpdates->refresh();
    m_playMode->refresh();
    m_idleSeconds->refresh();
    m_keyCount->refresh();
}

void GeneralTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model.refreshLoginItemStatus();
    if (!m_activation) {
        m_activation = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState state) {
                                   if (state == Qt::ApplicationActive)
                                       m_model.refreshLoginItemStatus();
                               });
    }
}

void GeneralTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    disconnect(m_activation);
}

}  // namespace tappino
