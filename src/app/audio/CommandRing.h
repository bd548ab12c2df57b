#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tappino {

// Fixed single-producer single-consumer queue: one thread pushes, one other thread pops, neither
// blocks, locks or allocates. Capacity must be a power of two; one slot stays free.
template <typename T, std::size_t Capacity>
class CommandRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

  public:
    // Producer side. False when the queue is full; the item is not queued.
    bool push(const T& item) {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) & (Capacity - 1);
        if (next == m_head.load(std::memory_order_acquire))
            return false;
        m_slots[tail] = item;
        m_tail.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. False when the queue is empty.
    bool pop(T& item) {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        item = m_slots[head];
        m_head.store((head + 1) & (Capacity - 1), std::memory_order_release);
        return true;
    }

    // Consumer side: nothing is waiting to be popped.
    bool empty() const {
        return m_head.load(std::memory_order_relaxed) == m_tail.load(std::memory_order_acquire);
    }

  private:
    std::array<T, Capacity> m_slots{};
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

}  // namespace tappino
