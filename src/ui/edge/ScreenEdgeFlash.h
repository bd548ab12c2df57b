#pragma once

#include "app/platform/Scheduler.h"
#include "app/platform/ScreenFlash.h"

#include <QPointer>

#include <functional>
#include <memory>

class QPropertyAnimation;
class QScreen;

namespace tappino {

class EdgePanel;

// Shows the orange frame around the screen the user works on (the one under the pointer): it fades over 0.6 s
// where a compositor can fade windows, otherwise (and with reduced motion, for 0.4 s) it stays and then
// disappears. Only the latest flash's timer hides the frame. Main thread only.
class ScreenEdgeFlash final : public ScreenFlash {
  public:
    static constexpr Scheduler::Duration fadeDuration{600};
    static constexpr Scheduler::Duration reducedMotionHold{400};

    // screenToLight picks the screen at each flash; none given: the pointer's screen.
    explicit ScreenEdgeFlash(Scheduler& scheduler, std::function<bool()> canFade,
                             std::function<QScreen*()> screenToLight = {});
    ~ScreenEdgeFlash() override;

    void flash(bool reduceMotion) override;
    EdgePanel& ensurePanel();
    int generation() const { return m_generation; }
    bool isFading() const;

    // The screen under the pointer, else the primary screen, else any; none without screens.
    static QScreen* pointerScreen();

  private:
    Scheduler& m_scheduler;
    std::function<bool()> m_canFade;
    std::function<QScreen*()> m_screenToLight;
    std::unique_ptr<EdgePanel> m_panel;
    QPointer<QPropertyAnimation> m_fade;
    int m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tappino
