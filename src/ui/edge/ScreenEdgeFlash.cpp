/*
 * Drives the EdgePanel. ensurePanel creates the panel on first use. flash moves it to the chosen
 * screen, shows it at full opacity, either starts an opacity animation that is reused or just
 * holds it, and then schedules a hide. Each flash raises m_generation, and a scheduled hide acts
 * only if its token is still current, so a newer flash keeps the frame up. The weak copy of
 * m_alive stops a hide that fires after this object is gone.
 */
#include "ui/edge/ScreenEdgeFlash.h"

#include "ui/edge/EdgePanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

namespace tappino {

ScreenEdgeFlash::ScreenEdgeFlash(Scheduler& scheduler, std::function<bool()> canFade,
                                 std::function<QScreen*()> screenToLight)
    : m_scheduler(scheduler),
      m_canFade(std::move(canFade)),
      m_screenToLight(screenToLight ? std::move(screenToLight) : pointerScreen) {}

QScreen* ScreenEdgeFlash::pointerScreen() {
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

ScreenEdgeFlash::~ScreenEdgeFlash() = default;

EdgePanel& ScreenEdgeFlash::ensurePanel() {
    if (!m_panel) {
        m_panel = std::make_unique<EdgePanel>();
        QScreen* screen = m_screenToLight();
        // Without any screen the panel is placed at 800×600 at the origin.
        m_panel->setGeometry(screen ? screen->geometry() : QRect(0, 0, 800, 600));
    }
    return *m_panel;
}

bool ScreenEdgeFlash::isFading() const {
    return m_fade && m_fade->state() == QAbstractAnimation::Running;
}

void ScreenEdgeFlash::flash(bool reduceMotion) {
    EdgePanel& panel = ensurePanel();
    QScreen* screen = m_screenToLight();
    // Without a screen nothing is shown, though the panel may have been created.
    if (!screen)
        return;
    if (panel.screen() != screen)
        panel.setScreen(screen);
    if (panel.geometry() != screen->geometry())
        panel.setGeometry(screen->geometry());

    // The token ties the hide below to this flash.
    const int token = ++m_generation;
    // An earlier fade stops at once and the frame starts again at full strength.
    if (m_fade)
        m_fade->stop();
    panel.setWindowOpacity(1.0);
    panel.show();
    panel.raise();

    // With reduced motion the frame holds 400 ms and no animation starts.
    Scheduler::Duration delay = reducedMotionHold;
    if (!reduceMotion) {
        delay = fadeDuration;
        // Without a compositor a window cannot be translucent: the frame holds, then goes.
        if (m_canFade()) {
            if (!m_fade) {
                // The animation belongs to the panel, and the QPointer goes null if the panel is
                // destroyed.
                m_fade = new QPropertyAnimation(&panel, "windowOpacity", &panel);
                m_fade->setStartValue(1.0);
                m_fade->setEndValue(0.0);
                m_fade->setDuration(static_cast<int>(fadeDuration.count()));
            }
            m_fade->start();
        }
    }
    // Once this object is destroyed, m_alive is released and lock fails.
    std::weak_ptr<bool> alive = m_alive;
    m_scheduler.after(delay, [this, alive, token] {
        if (alive.lock() && m_generation == token && m_panel)
            m_panel->hide();
    });
}

}  // namespace tappino
