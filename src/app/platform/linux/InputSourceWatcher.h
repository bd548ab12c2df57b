#pragma once

#include "app/platform/InputSource.h"
#include "app/platform/linux/Fcitx5InputSource.h"
#include "app/platform/linux/Fcitx5KeyQuestion.h"
#include "app/platform/linux/IBusInputSource.h"
#include "app/platform/linux/XkbInputSource.h"

#include <QDBusServiceWatcher>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

namespace tappino {

// The current keyboard input source on Linux and the notice of its changes. Fcitx5 when it runs
// (asked at each read, polled for the notice, as it announces no switch), else IBus (cached, followed
// through its change signal), else the XKB layout. While no framework answers, and after one
// goes away, the frameworks are probed again every two seconds and whenever one appears on the
// session bus. Only real changes are announced.
class InputSourceWatcher final : public QObject, public InputSource {
    Q_OBJECT

  public:
    enum class Framework { none, ibus, fcitx5 };
    static constexpr int pollIntervalMs = 2000;

    explicit InputSourceWatcher(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ~InputSourceWatcher() override;

    InputSourceInfo current() override;
    // On the key thread: the source last seen here, or with Fcitx5 (which announces no switch) its
    // answer to a question asked from that thread, waited for a few milliseconds at most. A late
    // answer serves the keys that follow.
    InputSourceInfo currentForKey() override;
    // The source a key found becomes the one announced last, so that a switch back is announced.
    InputSourceInfo takeSeenAtKey(const InputSourceInfo& source) override;
    void start() override;

    bool isObserving() const { return m_observing; }
    Framework framework() const { return m_framework; }

  private:
    void probe();
    void dropFramework();
    void check();
    void onTick();
    void setFramework(Framework framework);
    void publish(const InputSourceInfo& info);

    QDBusConnection m_sessionBus;
    IBusInputSource m_ibus;
    Fcitx5InputSource m_fcitx5;
    XkbInputSource m_xkb;
    std::unique_ptr<QDBusServiceWatcher> m_serviceWatcher;
    QTimer m_timer;
    Framework m_framework = Framework::none;
    InputSourceInfo m_published;
    bool m_observing = false;
    // Read by the key thread.
    std::atomic<Framework> m_keyFramework{Framework::none};
    mutable std::mutex m_forKeysMutex;
    std::shared_ptr<const InputSourceInfo> m_forKeys = std::make_shared<const InputSourceInfo>();
    // Key thread only.
    Fcitx5KeyQuestion m_keyQuestion;
};

}  // namespace tappino
