#include "app/system/ThreadInbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace tappino {

ThreadInbox::ThreadInbox() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
}

ThreadInbox::~ThreadInbox() {
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void ThreadInbox::post(std::function<void()> work) {
    {
        const std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    const std::uint64_t one = 1;
    // A full counter already wakes the owner; nothing else can fail here.
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
}

void ThreadInbox::drain() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
    std::vector<std::function<void()>> work;
    {
        const std::lock_guard lock(m_mutex);
        work.swap(m_work);
    }
    // In order; work posted meanwhile waits for the next wake.
    for (auto& item : work)
        item();
}

}  // namespace tappino
