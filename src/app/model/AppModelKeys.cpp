#include "app/model/AppModel.h"

#include "app/platform/ScreenFlash.h"

#include <QPointer>

namespace tappino {

bool AppModel::isPausedNow() const {
    return m_pause.isPaused(m_services.scheduler.wallNow());
}

std::shared_ptr<const KeyRoadState> AppModel::keyRoadState() const {
    auto state = std::make_shared<KeyRoadState>();
    state->settings = m_settings.m_settings.normalized();
    state->pitches = m_soundPitches;
    state->overrides = m_apps.m_overrides;
    state->excludedApps = m_apps.m_excludedApps;
    state->frontBundleID = m_frontmost.bundleID();
    state->sourceID = m_apps.m_currentInputSourceID;
    state->mode = m_apps.m_mode;
    state->modeTime = m_apps.m_modeTime;
    state->modeSerial = m_apps.m_modeSerial;
    state->pause = m_pause;
    return state;
}

void AppModel::publishKeyRoad() {
    if (!m_road)
        return;
    m_road->publish(keyRoadState());
    if (!m_services.postToKeyThread) {
        m_road->applyPending();
        return;
    }
    // The road may outlive the model by this one queued call, never more.
    m_services.postToKeyThread([road = std::weak_ptr<KeyRoad>(m_road)] {
        if (const auto r = road.lock())
            r->applyPending();
    });
}

// Arrives from the key road after the key's sound was handed to the player; queued when keys come on
// their own thread.
void AppModel::showNoticeLights(bool menuBar, bool screenEdge) {
    if (menuBar)
        lightMenuBarIcon();
    if (screenEdge)
        m_services.screenFlash.flash(m_services.reduceMotion ? m_services.reduceMotion() : false);
}

// Each lighting key press keeps the icon lit until 0.3 s after the last one.
void AppModel::lightMenuBarIcon() {
    setMenuBarLit(true);
    if (m_menuBarLitTimer != 0)
        m_services.scheduler.cancel(m_menuBarLitTimer);
    const QPointer<AppModel> self(this);
    m_menuBarLitTimer = m_services.scheduler.after(menuBarLightDuration, [self] {
        AppModel* const model = self.data();
        if (!model)
            return;
        model->m_menuBarLitTimer = 0;
        model->setMenuBarLit(false);
    });
}

void AppModel::setMenuBarLit(bool lit) {
    if (lit == m_menuBarLit)
        return;
    m_menuBarLit = lit;
    announce(Change::menuBarLight);
}

void AppModel::syncCustomSoundPitches() {
    auto pitches = m_sounds.pitches();
    if (m_soundPitches && *m_soundPitches == *pitches)
        return;
    m_soundPitches = std::move(pitches);
    publishKeyRoad();
}

}  // namespace tappino
