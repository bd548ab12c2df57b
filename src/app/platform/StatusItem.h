#pragma once

#include <functional>

class QIcon;
class QMenu;
class QString;

namespace tappino {

// The program's item in the desktop's status area, kept by the desktop itself (a StatusNotifier
// host) rather than embedded as a tray window. Its one menu is drawn by the host for either click.
class StatusItem {
  public:
    virtual ~StatusItem() = default;

    // Starts looking for a host and keeps the item registered with every host that appears.
    // `hostedChanged` is called whenever `hosted()` changes.
    virtual void start(std::function<void()> hostedChanged) = 0;
    // A host shows the item now, or is about to (its answer is on the way).
    virtual bool hosted() const = 0;

    // The menu is read whenever the host asks and followed as it changes; it must outlive the item.
    virtual void setMenu(QMenu* menu) = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    // A folder the host searches for the icon's name before its icon theme (empty: the theme only).
    virtual void setIconThemePath(const QString& folder) = 0;
    virtual void setToolTip(const QString& text) = 0;
};

}  // namespace tappino
