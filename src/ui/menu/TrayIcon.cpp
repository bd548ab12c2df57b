#include "ui/menu/TrayIcon.h"

#include "app/icons/StatusIcons.h"
#include "app/labels/GeneralLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "app/platform/StatusItem.h"
#include "ui/menu/MenuContent.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace tappino {

TrayIcon::TrayIcon(AppModel& model, StatusItem* statusItem, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_statusItem(statusItem),
      m_iconFolder(StatusIcons::buildTreeIconFolder()) {
    // Read with the icon itself, so set before any host asks.
    if (m_statusItem)
        m_statusItem->setIconThemePath(m_iconFolder);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu().menu()->popup(QCursor::pos());
    });
    connect(&m_model, &AppModel::changed, this, &TrayIcon::refresh);
    connect(&m_model, &AppModel::menuBarLightChanged, this, &TrayIcon::refresh);
    refresh();
}

TrayIcon::~TrayIcon() = default;

MenuContent& TrayIcon::menu() {
    makeMenu();
    return *m_menu;
}

void TrayIcon::makeMenu() {
    if (m_menu)
        return;
    m_menu = std::make_unique<MenuContent>(m_model);
    m_tray.setContextMenu(m_menu->menu());
    if (m_statusItem)
        m_statusItem->setMenu(m_menu->menu());
    connect(m_menu.get(), &MenuContent::quitRequested, this, &TrayIcon::quitRequested);
    connect(m_menu.get(), &MenuContent::settingsRequested, this, &TrayIcon::settingsRequested);
    connect(m_menu.get(), &MenuContent::saveSetRequested, this, &TrayIcon::saveSetRequested);
}

// Shown in any case: a tray that appears later (a panel starting after the program) takes the item.
bool TrayIcon::show() {
    m_shown = true;
    if (m_statusItem)
        // The item may outlive the tray (the program's end).
        m_statusItem->start([self = QPointer<TrayIcon>(this)] {
            if (self)
                self->place();
        });
    place();
    // A panel's calls for the menu or the picture are answered from the event loop, after these.
    makeMenu();
    if (!m_themeNames) {
        m_themeNames = true;
        // Reading the icon theme takes longer than all of the above: it waits for the event loop, so
        // that the requests to show the icon leave first.
        QTimer::singleShot(0, this, [this] {
            if (m_shownState && StatusIcons::hasNamedIcon(*m_shownState, m_iconFolder))
                redrawIcon();
        });
    }
    if (available())
        return true;
    std::fputs("Tappino: this desktop has no system tray; the program runs without its menu.\n", stderr);
    return false;
}

bool TrayIcon::available() const {
    return showsStatusItem() || QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::showsStatusItem() const {
    return m_statusItem && m_statusItem->hosted();
}

// The tray icon stands in while no host shows the status item (none yet, or its panel restarts).
void TrayIcon::place() {
    if (!m_shown)
        return;
    m_tray.setVisible(!showsStatusItem());
    // The notice would now stand beside the icon it says is missing.
    if (m_withdrawNotice && showsStatusItem())
        std::exchange(m_withdrawNotice, nullptr)();
}

void TrayIcon::tellIfNoTray(std::function<void(const QString& title, const QString& body)> tell,
                            std::function<void()> withdraw, std::chrono::milliseconds grace) {
    QTimer::singleShot(grace, this, [this, tell = std::move(tell), withdraw = std::move(withdraw)] {
        if (available())
            return;
        tell(L("Tappino は動いています"),
             L("このデスクトップにはトレイがないため、パネルにアイコンを出せません。"
               "Tappino をもう一度起動すると、設定が開きます。"));
        m_withdrawNotice = withdraw;
    });
}

StatusIconState TrayIcon::iconState() const {
    StatusIconInputs inputs;
    inputs.tapActive = m_model.status().tapActive();
    inputs.paused = m_model.isPausedNow();
    inputs.secureInputActive = m_model.status().secureInputHolder().has_value();
    inputs.secureInputLeaked = m_model.status().secureInputLeaked();
    inputs.mode = m_model.apps().mode();
    inputs.englishLit = m_model.menuBarLit();
    return statusIconStateMake(inputs);
}

// Only a new state swaps the picture; the images themselves are drawn once.
void TrayIcon::refresh() {
    const StatusIconState state = iconState();
    const bool reachable = m_model.status().soundOutputReachable();
    if (m_shownState == state && m_shownReachable == reachable)
        return;
    m_shownState = state;
    m_shownReachable = reachable;
    const QColor foreground = StatusIcons::panelForeground();
    const QIcon icon = m_themeNames ? StatusIcons::trayIcon(state, foreground, m_iconFolder)
                                    : StatusIcons::trayPictures(state, foreground);
    const QString text = statusToolTip(StatusIcons::accessibilityText(state), reachable);
    m_tray.setIcon(icon);
    m_tray.setToolTip(text);
    if (m_statusItem) {
        m_statusItem->setIcon(icon);
        m_statusItem->setToolTip(text);
    }
}

void TrayIcon::redrawIcon() {
    m_shownState.reset();
    refresh();
}

}  // namespace tappino
