#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace tappino {

// Tells when the machine has woken from sleep, through logind's PrepareForSleep(false) on the
// system bus. Without a system bus it never tells.
class LogindSleepWatcher : public QObject {
    Q_OBJECT
  public:
    explicit LogindSleepWatcher(QDBusConnection bus = QDBusConnection::systemBus(),
                                QObject* parent = nullptr);

    std::function<void()> onResume;

  private Q_SLOTS:
    void prepareForSleep(bool sleeping);
};

}  // namespace tappino
