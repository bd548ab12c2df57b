#include "app/system/ThreadInbox.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace tappino {

struct ThreadInbox::Address::Shared {
    std::mutex mutex;
    // Closed, and set to -1, when the inbox ends; both under the mutex, so no post writes to a
    // closed (or reused) descriptor.
    int fd = -1;
    std::vector<std::function<void()>> work;
};

bool ThreadInbox::Address::post(std::function<void()> work) const {
    if (!m_shared)
        return false;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->fd >= 0) {
            m_shared->work.push_back(std::move(work));
            const std::uint64_t one = 1;
            // A full counter already wakes the owner; nothing else can fail here.
            [[maybe_unused]] const ssize_t written = ::write(m_shared->fd, &one, sizeof one);
            return true;
        }
    }
    // Dropped outside the lock: what the work holds may post again as it goes.
    work = nullptr;
    return false;
}

ThreadInbox::ThreadInbox() : m_shared(std::make_shared<Address::Shared>()) {
    m_shared->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_shared->fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_shared->fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
}

ThreadInbox::~ThreadInbox() {
    m_notifier.reset();
    std::vector<std::function<void()>> dropped;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->fd >= 0)
            ::close(m_shared->fd);
        m_shared->fd = -1;
        dropped.swap(m_shared->work);
    }
}

void ThreadInbox::post(std::function<void()> work) {
    address().post(std::move(work));
}

void ThreadInbox::discard() {
    std::vector<std::function<void()>> dropped;
    const std::lock_guard lock(m_shared->mutex);
    dropped.swap(m_shared->work);
}

void ThreadInbox::drain() {
    std::vector<std::function<void()>> work;
    {
        const std::lock_guard lock(m_shared->mutex);
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_shared->fd, &count, sizeof count);
        work.swap(m_shared->work);
    }
    // In order; work posted meanwhile waits for the next wake.
    for (auto& item : work)
        item();
}

}  // namespace tappino
