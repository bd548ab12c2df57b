#include "app/platform/linux/InputSourceWatcher.h"

namespace tappino {
namespace {

const QString ibusService = QStringLiteral("org.freedesktop.IBus");
const QString fcitx5Service = QStringLiteral("org.fcitx.Fcitx5");

}  // namespace

InputSourceWatcher::InputSourceWatcher(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_sessionBus(sessionBus), m_fcitx5(sessionBus), m_keyQuestion(sessionBus) {
    m_ibus.onChanged = [this] { check(); };
    m_ibus.onLost = [this] {
        // Handled from the event loop: the lost connection is still unwinding.
        QTimer::singleShot(0, this, [this] {
            if (m_framework == Framework::ibus && !m_ibus.isConnected()) {
                dropFramework();
                check();
            }
        });
    };
    m_fcitx5.onLost = [this] { dropFramework(); };
    m_xkb.onChanged = [this] { check(); };
    m_timer.setInterval(pollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &InputSourceWatcher::onTick);
}

InputSourceWatcher::~InputSourceWatcher() = default;

void InputSourceWatcher::start() {
    if (m_observing)
        return;
    m_observing = true;
    m_xkb.start();
    probe();
    publish(current());
    if (m_sessionBus.isConnected()) {
        m_serviceWatcher = std::make_unique<QDBusServiceWatcher>(
            ibusService, m_sessionBus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
        m_serviceWatcher->addWatchedService(fcitx5Service);
        connect(m_serviceWatcher.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] {
            if (m_framework == Framework::none) {
                probe();
                check();
            }
        });
        connect(m_serviceWatcher.get(), &QDBusServiceWatcher::serviceUnregistered, this,
                [this](const QString& service) {
                    if ((service == ibusService && m_framework == Framework::ibus) ||
                        (service == fcitx5Service && m_framework == Framework::fcitx5)) {
                        dropFramework();
                        probe();
                        check();
                    }
                });
    }
}

void InputSourceWatcher::probe() {
    if (m_framework != Framework::none)
        return;
    // Fcitx5 first: it can also serve an IBus-compatible bus of its own, which names no engine.
    if (m_fcitx5.connectToDaemon())
        setFramework(Framework::fcitx5);
    else if (m_ibus.connectToDaemon())
        setFramework(Framework::ibus);
    // IBus announces its switches; everything else is polled.
    if (m_framework == Framework::ibus)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void InputSourceWatcher::dropFramework() {
    if (m_framework == Framework::ibus)
        m_ibus.disconnectFromDaemon();
    else if (m_framework == Framework::fcitx5)
        m_fcitx5.disconnectFromDaemon();
    setFramework(Framework::none);
    if (m_observing && !m_timer.isActive())
        m_timer.start();
}

InputSourceInfo InputSourceWatcher::current() {
    std::optional<InputSourceInfo> info;
    if (m_framework == Framework::ibus) {
        if (m_ibus.isConnected())
            info = m_ibus.current();
        else
            dropFramework();
    } else if (m_framework == Framework::fcitx5) {
        info = m_fcitx5.current();
    }
    // A framework without a current source yet (no engine set, no window focused) leaves the layout.
    return info ? *info : m_xkb.current();
}

void InputSourceWatcher::check() {
    const InputSourceInfo info = current();
    if (info == m_published)
        return;
    publish(info);
    notifyChange();
}

void InputSourceWatcher::setFramework(Framework framework) {
    m_framework = framework;
    m_keyFramework.store(framework);
}

void InputSourceWatcher::publish(const InputSourceInfo& info) {
    m_published = info;
    auto forKeys = std::make_shared<const InputSourceInfo>(info);
    const std::lock_guard lock(m_forKeysMutex);
    m_forKeys.swap(forKeys);
}

InputSourceInfo InputSourceWatcher::currentForKey() {
    std::shared_ptr<const InputSourceInfo> last;
    {
        const std::lock_guard lock(m_forKeysMutex);
        last = m_forKeys;
    }
    if (m_keyFramework.load() != Framework::fcitx5)
        return *last;
    const std::optional<QString> id = m_keyQuestion.ask();
    if (!id || id->isEmpty() || id->toStdString() == last->id)
        return *last;
    // The keys that follow read it at once, before the main thread names it (takeSeenAtKey), unless
    // the main thread published a source meanwhile.
    auto seen = std::make_shared<const InputSourceInfo>(InputSourceInfo{id->toStdString(), {}});
    {
        const std::lock_guard lock(m_forKeysMutex);
        if (m_forKeys == last)
            m_forKeys = seen;
    }
    return *seen;
}

InputSourceInfo InputSourceWatcher::takeSeenAtKey(const InputSourceInfo& source) {
    if (source.id == m_published.id)
        return m_published;
    // Only Fcitx5 is asked at a key; the other frameworks' keys read what was published here.
    if (m_framework != Framework::fcitx5)
        return source;
    const std::optional<InputSourceInfo> info = m_fcitx5.takeSeen(source.id);
    if (!info)
        return source;
    // A source announced since the key came is announced again by the next poll, which finds it
    // differs from this one.
    publish(*info);
    return *info;
}

void InputSourceWatcher::onTick() {
    if (m_framework == Framework::none)
        probe();
    check();
}

}  // namespace tappino
