/*
 * Builds the general settings page in its constructor: the recommended-style buttons, then one
 * section with the login toggle, its approval note and error line, the update toggle with its
 * caption, the play-mode choice and the two burst steppers. The controls read and write the model
 * through BoundControls; refresh re-reads them and shows or hides the approval note and error from
 * the status part. refresh runs once at the end of construction and after every change signal of
 * the settings or status part. While the tab is shown, the login item is read again on each show
 * and whenever the application becomes active; hideEvent stops the second.
 */
#include "ui/settings/GeneralTab.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/GeneralLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/NumberText.h"
#include "app/model/AppModel.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/AsmrChoiceButtons.h"
#include "ui/widgets/BoundControls.h"
#include "ui/widgets/FormPage.h"
#include "ui/widgets/FormSection.h"
#include "ui/widgets/LabeledRow.h"
#include "ui/widgets/TextStyles.h"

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

// The caller chooses the spacing: 6 for the approval note, 4 for the update caption.
QVBoxLayout* stackIn(QWidget* widget, int spacing) {
    auto* stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// The desktop has no settings pane for login items; the autostart folder is where they live.
void openLoginItemsFolder() {
    // mkpath so the file manager opens an existing folder even before any autostart entry was
    // written; it also succeeds when the folder is already there.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart");
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

// The approval widget and error label start without a parent and are parented when added to the
// rows; the error text is filled in by refresh.
GeneralTab::GeneralTab(TabContext& context, QWidget* parent)
    : QWidget(parent),
      m_model(context.model),
      m_bound(new BoundControls(m_model, this)),
      m_approval(new QWidget),
      m_loginError(makeLabel({}, {TextStyle::red})) {
    auto* page = new FormPage;
    page->addSection(L("鳴らし方のおすすめ"))->addWidget(new AsmrChoiceButtons(m_model));

    FormSection* rows = page->addSection();
    // Login launch is read from and written to the status part, not the settings, so the toggle
    // shows whatever the status reports.
    rows->addWidget(
        m_bound->toggle("launchAtLogin", L("ログイン時に起動"),
                        Binding<bool>{[this] { return m_model.status().launchAtLogin(); },
                                      [this](bool on) { m_model.status().setLaunchAtLogin(on); }}));

    QVBoxLayout* approval = stackIn(m_approval, 6);
    approval->addWidget(makeLabel(L("ログイン時の起動は、システム設定でオフになっているか、許可が必要です"),
                                  {TextStyle::secondary}));
    auto* openSettings = new QPushButton(L("システム設定を開く"));
    openSettings->setObjectName(QStringLiteral("openLoginItems"));
    openSettings->setAccessibleName(openSettings->text());
    // Not auto-default, so pressing Enter elsewhere in a dialog does not open the folder.
    openSettings->setAutoDefault(false);
    // The tab is the connection's context, so the connection ends when the tab is destroyed.
    connect(openSettings, &QPushButton::clicked, this, &openLoginItemsFolder);
    approval->addWidget(openSettings, 0, Qt::AlignLeading);
    m_approval->setObjectName(QStringLiteral("loginItemApproval"));
    rows->addWidget(m_approval);
    m_loginError->setObjectName(QStringLiteral("loginItemError"));
    rows->addWidget(m_loginError);

    auto* updates = new QWidget;
    QVBoxLayout* updateStack = stackIn(updates, 4);
    updateStack->addWidget(
        m_bound->toggle("checkForUpdates", L("新しい版を確認する"),
                        Binding<bool>{[this] { return m_model.status().checkForUpdates(); },
                                      [this](bool on) { m_model.status().setCheckForUpdates(on); }}));
    // The same host the update checker fetches its feed from.
    QLabel* updateCaption = makeLabel(updateCheckCaption(m_model.status().updateChecker().feedURL().host()),
                                      {TextStyle::caption, TextStyle::secondary});
    updateCaption->setObjectName(QStringLiteral("updateCaption"));
    updateStack->addWidget(updateCaption);
    rows->addWidget(updates);

    // The entries pair every play mode with its display name; the choice writes
    // DeciderSettings::playMode.
    rows->addRow(L("英字の鳴らし方"),
                 m_bound->choice("playMode", ChoiceBox::entries(playModeAllCases(), playModeDisplayName),
                                 &DeciderSettings::playMode));
    // Half-second steps between the settings' bounds, shown as seconds text.
    rows->addWidget(m_bound->stepper(
        "burstIdleSeconds", L("手が止まったとみなす秒数"), DeciderSettings::burstIdleSecondsMin,
        DeciderSettings::burstIdleSecondsMax, 0.5, &DeciderSettings::burstIdleSeconds,
        [](double seconds) { return secondsText(seconds); }));
    rows->addWidget(
        m_bound->stepper("burstKeyCount", L("打ち始めに鳴らす打数"), DeciderSettings::burstKeyCountMin,
                         DeciderSettings::burstKeyCountMax, 1, &DeciderSettings::burstKeyCount,
                         [](double count) { return burstKeyCountDisplayText(static_cast<int>(count)); }));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // Bound controls follow the settings, while the login and update toggles, approval note and
    // error follow the status, so either change refreshes.
    connect(&m_model.settings(), &SettingsPart::changed, this, &GeneralTab::refresh);
    connect(&m_model.status(), &StatusPart::changed, this, &GeneralTab::refresh);
    refresh();
}

void GeneralTab::refresh() {
    m_bound->refresh();
    m_approval->setVisible(m_model.status().loginItemNeedsApproval());
    const auto& error = m_model.status().loginItemError();
    // The error label is hidden when there is no error; its text is only replaced when there is
    // one.
    m_loginError->setVisible(error.has_value());
    if (error)
        m_loginError->setText(loginItemErrorText(*error));
}

void GeneralTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read on every show, since the login item may have changed while the tab was hidden.
    m_model.status().refreshLoginItemStatus();
    // Connected only while no valid connection is held, so repeated shows do not add a second
    // handler.
    if (!m_activation) {
        m_activation = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState state) {
                                   if (state == Qt::ApplicationActive)
                                       m_model.status().refreshLoginItemStatus();
                               });
    }
}

void GeneralTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // While hidden, activating the application does not trigger a read.
    disconnect(m_activation);
}

}  // namespace tappino
