#include "app/system/KeyThread.h"

#include <QMetaObject>

namespace tappino {

KeyThread::KeyThread(KeySource& inner) : m_inner(inner), m_context(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("keys"));
    m_context->moveToThread(&m_thread);
    m_inner.setOnKeyDown([this](std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat,
                                double time) { deliver(keyCode, modifiers, isAutoRepeat, time); });
    // Keys are the program's most urgent work after the audio callback itself.
    m_thread.start(QThread::HighPriority);
}

KeyThread::~KeyThread() {
    runBlocking([this] {
        m_inner.stop();
        m_inner.setOnKeyDown(nullptr);
    });
    m_thread.quit();
    m_thread.wait();
    m_context.reset();
}

bool KeyThread::start() {
    bool running = false;
    runBlocking([this, &running] { running = m_inner.start(); });
    return running;
}

void KeyThread::stop() {
    runBlocking([this] { m_inner.stop(); });
}

// The source may end by itself on its thread (its devices gone), so it is asked there.
bool KeyThread::isRunning() const {
    bool running = false;
    const_cast<KeyThread*>(this)->runBlocking([this, &running] { running = m_inner.isRunning(); });
    return running;
}

void KeyThread::post(std::function<void()> work) {
    if (m_context)
        QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
}

void KeyThread::runBlocking(const std::function<void()>& work) {
    if (isCurrentThread() || !m_thread.isRunning()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(
        m_context.get(), [&work] { work(); }, Qt::BlockingQueuedConnection);
}

bool KeyThread::isCurrentThread() const {
    return QThread::currentThread() == &m_thread;
}

}  // namespace tappino
