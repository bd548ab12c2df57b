/*
 * Pause handling, the sound test and the built-in series. setPause is the single place m_pause
 * changes: it tells the player only when the state moves between running and paused, then
 * announces. A timed pause ends through a scheduler timer or the permission tick, both calling
 * expirePauseIfNeeded, which resolves the pause against the wall clock. Timers are held as
 * scheduler tokens, 0 meaning none, and each callback checks through a QPointer that the model
 * still exists.
 */
#include "app/model/AppModel.h"

#include "app/model/AppModelPlayer.h"
#include "core/BuiltInSoundSeries.h"

#include <QPointer>

#include <cmath>

namespace tappino {

// Each tick of the permission monitor: the tap, a timed pause that ran out, secure input.
void AppModel::permissionTick() {
    // A step may lead to the model being destroyed; the checks keep the later steps from touching
    // it then.
    const QPointer<AppModel> self(this);
    m_status.syncKeyTap();
    if (!self)
        return;
    // Run on every tick as well as from the timer, so a pause ends even when the timer fired too
    // early for the wall clock or did not fire at all.
    expirePauseIfNeeded();
    if (!self)
        return;
    m_status.refreshSecureInput();
}

void AppModel::setPause(const PauseState& pause) {
    if (pause == m_pause)
        return;
    // Moving from a timed pause to an indefinite one leaves the player paused and untouched; only
    // a change to or from running reaches it.
    const bool wasRunning = m_pause.stateCase() == PauseState::Case::running;
    m_pause = pause;
    const bool running = m_pause.stateCase() == PauseState::Case::running;
    if (running != wasRunning)
        m_player.setPaused(!running);
    announce(Change::pause);
}

void AppModel::cancelPauseTimer() {
    if (m_pauseTimer != 0)
        m_services.scheduler.cancel(m_pauseTimer);
    m_pauseTimer = 0;
}

void AppModel::startPause(double seconds, bool indefinitely) {
    // Any earlier timer is dropped first, so only the newest pause can end itself.
    cancelPauseTimer();
    if (indefinitely) {
        setPause(PauseState::indefinitely());
        return;
    }
    setPause(PauseState::makeFromDuration(seconds, m_services.scheduler.wallNow()));
    // A negative duration gives a delay of 0; 1.5 s becomes 1500 ms.
    const auto delay = std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0));
    const QPointer<AppModel> self(this);
    m_pauseTimer = m_services.scheduler.after(delay, [self] {
        AppModel* const model = self.data();
        if (!model)
            return;
        // This timer is spent: only a later one may be cancelled.
        model->m_pauseTimer = 0;
        // When the wall clock says the pause has not ended yet, nothing changes here and a later
        // tick ends it.
        model->expirePauseIfNeeded();
    });
}

void AppModel::pauseIndefinitely() {
    cancelPauseTimer();
    setPause(PauseState::indefinitely());
}

void AppModel::resume() {
    cancelPauseTimer();
    setPause(PauseState::running());
}

void AppModel::expirePauseIfNeeded() {
    const PauseState next = m_pause.resolved(m_services.scheduler.wallNow());
    if (next == m_pause)
        return;
    // The pending timer is dropped because the pause it was meant to end has already changed.
    cancelPauseTimer();
    setPause(next);
}

// The English sound now and the accent 0.3 s later, whatever the pause and the front app.
void AppModel::playSoundTest() {
    const DeciderSettings s = m_settings.current().normalized();
    // The accent is played with the English volume, as is the first sound.
    m_player.play(s.englishSound, s.englishVolume, 0);
    AppModelPlayer& player = m_player;
    m_services.scheduler.after(
        soundTestAccentDelay,
        [&player, accent = s.accentSound, volume = s.englishVolume] { player.play(accent, volume, 0); });
}

void AppModel::applySeries(const std::string& seriesID) {
    const SoundSeries* series = BuiltInSoundSeries::seriesForID(seriesID);
    if (!series)
        return;
    // The series is applied to the current settings and normalized before it is stored.
    m_settings.set(series->apply(m_settings.current()).normalized());
    std::optional<std::string> sound;
    // The sample played is the series' sound for the return key, else its first sound; a series
    // with neither plays nothing.
    if (const auto it = series->specialKeys.find(SpecialKey::returnKey); it != series->specialKeys.end())
        sound = it->second;
    else if (const auto ids = series->soundIDs(); !ids.empty())
        sound = ids.front();
    if (sound)
        m_player.play(*sound, m_settings.current().englishVolume, 0);
}

void AppModel::previewSeries(const std::string& seriesID) {
    const SoundSeries* series = BuiltInSoundSeries::seriesForID(seriesID);
    if (!series)
        return;
    // A preview still running is cut off at its pending wait before the new one starts.
    if (m_seriesPreviewTask != 0)
        m_services.scheduler.cancel(m_seriesPreviewTask);
    m_seriesPreviewTask = 0;
    const double volume = m_settings.current().englishVolume;
    m_previewingSeriesID = seriesID;
    // The sound is cleared and announced before the first step names the first sound.
    m_previewingSound.reset();
    announce(Change::seriesPreview);
    runSeriesPreviewStep(series->soundIDs(), 0, volume);
}

// One sound of the preview, then a wait of 0.9 s; after the last wait the preview ends. Cancelling the
// pending wait ends the preview where it stands.
void AppModel::runSeriesPreviewStep(std::vector<std::string> ids, std::size_t index, double volume) {
    // With no sounds the first step plays nothing, counts as last, and the preview ends after one
    // wait.
    if (index < ids.size()) {
        m_previewingSound = ids[index];
        announce(Change::seriesPreview);
        m_player.play(ids[index], volume, 0);
    }
    const QPointer<AppModel> self(this);
    // With three sounds they play at 0, 0.9 and 1.8 s, and the preview ends at 2.7 s.
    const bool last = index + 1 >= ids.size();
    m_seriesPreviewTask = m_services.scheduler.after(
        seriesPreviewStep, [self, ids = std::move(ids), index, volume, last]() mutable {
            AppModel* const model = self.data();
            if (!model)
                return;
            // The token is cleared first because this wait is over; only the next one may be
            // cancelled.
            model->m_seriesPreviewTask = 0;
            if (!last) {
                model->runSeriesPreviewStep(std::move(ids), index + 1, volume);
                return;
            }
            model->m_previewingSeriesID.reset();
            model->m_previewingSound.reset();
            model->announce(Change::seriesPreview);
        });
}

void AppModel::stopSeriesPreview() {
    // The preview is cleared and announced even when none was running.
    if (m_seriesPreviewTask != 0)
        m_services.scheduler.cancel(m_seriesPreviewTask);
    m_seriesPreviewTask = 0;
    m_previewingSeriesID.reset();
    m_previewingSound.reset();
    announce(Change::seriesPreview);
}

}  // namespace tappino
