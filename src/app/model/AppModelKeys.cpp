#include "app/model/AppModel.h"

#include "app/model/AppModelPlayer.h"
#include "app/platform/InputSource.h"
#include "app/platform/ScreenFlash.h"

#include <QMetaObject>
#include <QPointer>

namespace tappino {

namespace {
double secondsOf(std::chrono::steady_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}
}  // namespace

bool AppModel::isPausedNow() const {
    return m_pause.isPaused(m_services.scheduler.wallNow());
}

std::shared_ptr<const KeyRoadState> AppModel::keyRoadState() const {
    auto state = std::make_shared<KeyRoadState>();
    state->settings = m_settings.normalized();
    state->pitches = m_soundPitches;
    state->overrides = m_inputSourceOverrides;
    state->excludedApps = m_excludedApps;
    state->frontBundleID = m_frontmost.bundleID();
    state->sourceID = m_currentInputSourceID;
    state->mode = m_mode;
    state->modeTime = m_modeTime;
    state->modeSerial = m_modeSerial;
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

void AppModel::refreshInputSource() {
    applyInputSource(m_services.inputSource.current());
}

void AppModel::applyInputSource(const InputSourceInfo& source) {
    bool shown = false;
    if (source.id != m_currentInputSourceID) {
        m_currentInputSourceID = source.id;
        shown = true;
    }
    setMode(m_inputSourceOverrides.modeForSourceID(source.id));
    if (source.name != m_inputSourceName) {
        m_inputSourceName = source.name;
        shown = true;
    }
    if (shown)
        announce(Change::inputSource);
}

void AppModel::setMode(InputMode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_modeTime = secondsOf(m_services.scheduler.now());
    ++m_modeSerial;
    announce(Change::inputSource);
}

bool AppModel::isFrontAppExcluded(const std::optional<QString>& bundleID, const QList<ExcludedApp>& list) {
    return KeyRoad::isFrontAppExcluded(bundleID, list);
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

std::shared_ptr<const SoundDecider::SoundPitches> AppModel::libraryPitches() const {
    auto pitches = std::make_shared<SoundDecider::SoundPitches>();
    for (const CustomSound& sound : m_soundStore.library.sounds)
        (*pitches)[sound.id()] = sound.pitch();
    return pitches;
}

void AppModel::syncCustomSoundPitches() {
    auto pitches = libraryPitches();
    if (m_soundPitches && *m_soundPitches == *pitches)
        return;
    m_soundPitches = std::move(pitches);
    publishKeyRoad();
}

}  // namespace tappino
