#pragma once

#include "app/platform/FrontAppSource.h"

#include <QObject>

namespace tappino {

// Keeps the application in front and tells the model when another one comes to the front.
// Main thread only; the pair is written only between other main-thread work.
class FrontmostAppWatcher final : public QObject {
    Q_OBJECT
  public:
    explicit FrontmostAppWatcher(FrontAppSource& source, QObject* parent = nullptr);

    const std::optional<QString>& bundleID() const { return m_front.bundleID; }
    std::optional<std::int32_t> pid() const { return m_front.pid; }
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Records the application in front (without telling) and starts watching; only once.
    void start();
    bool started() const { return m_started; }

  private:
    void applicationDidActivate(const FrontApp& app);
    void update(const FrontApp& app);

    FrontAppSource& m_source;
    FrontApp m_front;
    std::function<void()> m_onChange;
    bool m_started = false;
};

}  // namespace tappino
