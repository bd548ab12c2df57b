#include "app/model/AppModel.h"

#include "app/model/AppModelPlayer.h"
#include "app/platform/InputSource.h"
#include "app/platform/ScreenFlash.h"
#include "core/Notice.h"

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

// One key press: classify, let pause and excluded apps stop it, decide with the mode of the source that
// is current now, then play the sounds before showing the lights.
void AppModel::handleKeyDown(std::uint16_t keyCode, KeyModifiers modifiers, bool isAutoRepeat, double time) {
    const KeyKind kind = KeyKind::make(keyCode, modifiers, isAutoRepeat);
    if (kind.isIgnored())
        return;
    if (isPausedNow())
        return;
    if (isFrontAppExcluded(m_frontmost.bundleID(), m_excludedApps))
        return;

    const InputSourceInfo source = m_services.inputSource.current();
    const InputMode mode = m_inputSourceOverrides.modeForSourceID(source.id);
    if (mode != m_mode || source.id != m_currentInputSourceID)
        applyInputSource(source);

    const bool shiftedLetter = modifiers.contains(KeyModifiers::shift) && KeyKind::isLetterKey(keyCode);
    std::optional<Playback> playback = m_decider.decide(kind, keyCode, shiftedLetter, mode, time);
    const NoticeDecision notice = Notice::decide(std::move(playback), m_decider.settings());
    if (notice.sound) {
        m_player.play(notice.sound->sound, notice.sound->volume, notice.sound->pitch);
        for (const Playback& layer : notice.sound->layered)
            m_player.play(layer.sound, layer.volume, layer.pitch);
    }
    if (notice.lights.contains(NoticeLight::menuBar))
        lightMenuBarIcon();
    if (notice.lights.contains(NoticeLight::screenEdge))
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
    m_decider.updateMode(mode, secondsOf(m_services.scheduler.now()));
    announce(Change::inputSource);
}

bool AppModel::isFrontAppExcluded(const std::optional<QString>& bundleID, const QList<ExcludedApp>& list) {
    if (!bundleID)
        return false;
    for (const ExcludedApp& app : list) {
        if (app.bundleID == *bundleID)
            return true;
    }
    return false;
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
    SoundDecider::SoundPitches pitches;
    for (const CustomSound& sound : m_soundStore.library.sounds)
        pitches[sound.id()] = sound.pitch();
    m_decider.setSoundPitches(pitches);
}

}  // namespace tappino
