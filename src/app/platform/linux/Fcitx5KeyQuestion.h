#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>

#include <chrono>
#include <optional>

namespace tappino {

// The key thread's question to Fcitx5 for its current input method. A key waits for the answer a few
// milliseconds at most, and only while the daemon has been answering: an answer later than that is
// left to come in the background, and the next key takes it without asking again before it has come.
// A hung daemon thus costs one key that short wait, and no key after it until it answers again.
// One thread only (the key thread); the bus itself is shared with the main thread, which is safe.
class Fcitx5KeyQuestion {
  public:
    // How long a key waits for the answer.
    static constexpr std::chrono::microseconds keyWait{3000};

    explicit Fcitx5KeyQuestion(QDBusConnection bus);

    // The id Fcitx5 names now, or the late answer to an earlier question; none when no answer is in.
    std::optional<QString> ask();

  private:
    // The answer of a finished question; none for an error, which also marks the daemon as silent.
    std::optional<QString> take(const QDBusPendingCall& call);

    QDBusConnection m_bus;
    std::optional<QDBusPendingCall> m_waiting;
    // False once a question went unanswered: the next is asked without waiting for it.
    bool m_answering = true;
};

}  // namespace tappino
