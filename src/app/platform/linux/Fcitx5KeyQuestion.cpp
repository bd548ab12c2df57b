#include "app/platform/linux/Fcitx5KeyQuestion.h"

#include "app/platform/linux/Fcitx5InputSource.h"

#include <QDBusMessage>

#include <thread>

namespace tappino {
namespace {

// The answer is read from the bus's own thread, so waiting means looking again shortly: the steps are
// short beside the wait, and few beside a key.
constexpr std::chrono::microseconds waitStep{100};

}  // namespace

Fcitx5KeyQuestion::Fcitx5KeyQuestion(QDBusConnection bus) : m_bus(std::move(bus)) {}

std::optional<QString> Fcitx5KeyQuestion::ask() {
    std::optional<QString> late;
    if (m_waiting) {
        if (!m_waiting->isFinished())
            return std::nullopt;
        late = take(*m_waiting);
        m_waiting.reset();
    }
    if (!m_bus.isConnected())
        return late;
    // Asked again even after a late answer came in: the key reads the source current at its press.
    QDBusPendingCall call =
        m_bus.asyncCall(Fcitx5InputSource::currentInputMethodCall(), Fcitx5InputSource::stalledRetryMs);
    if (m_answering) {
        const auto deadline = std::chrono::steady_clock::now() + keyWait;
        while (!call.isFinished() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(waitStep);
    }
    if (!call.isFinished()) {
        m_waiting = call;
        return late;
    }
    const std::optional<QString> now = take(call);
    return now ? now : late;
}

std::optional<QString> Fcitx5KeyQuestion::take(const QDBusPendingCall& call) {
    const QDBusMessage reply = call.reply();
    m_answering = reply.type() == QDBusMessage::ReplyMessage;
    if (!m_answering)
        return std::nullopt;
    return reply.arguments().value(0).toString();
}

}  // namespace tappino
