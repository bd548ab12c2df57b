#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tappino {

// The last frames of the mix an output has written, as the mixer summed them before the clamp, so that
// a new sound can be added into the stretch the device has not played yet. Sized once: appending and
// reading never allocate.
class MixTail {
  public:
    // Keeps up to frames frames; forgets what it held.
    void reserve(std::size_t frames) {
        m_capacity = frames;
        m_store.assign(2 * frames, 0.0f);
        m_end = 0;
        m_size = 0;
    }
    std::size_t capacity() const { return m_capacity; }
    // Frames held, at most capacity().
    std::size_t size() const { return m_size; }
    void clear() { m_size = 0; }

    // Room for the next frames (at most capacity()) at the end, to be filled before the next call.
    float* append(std::size_t frames) {
        frames = std::min(frames, m_capacity);
        if (m_end + frames > m_store.size()) {
            // The frames kept move to the front, once per capacity() frames appended.
            const std::size_t keep = std::min(m_size, m_capacity - frames);
            std::copy(m_store.begin() + static_cast<std::ptrdiff_t>(m_end - keep),
                      m_store.begin() + static_cast<std::ptrdiff_t>(m_end), m_store.begin());
            m_end = keep;
        }
        float* room = m_store.data() + m_end;
        m_end += frames;
        m_size = std::min(m_size + frames, m_capacity);
        return room;
    }

    // The last frames frames (at most size()), oldest first.
    float* last(std::size_t frames) { return m_store.data() + m_end - std::min(frames, m_size); }

  private:
    std::vector<float> m_store;
    std::size_t m_capacity = 0;
    std::size_t m_end = 0;
    std::size_t m_size = 0;
};

}  // namespace tappino
