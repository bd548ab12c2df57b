#include "app/model/AppModel.h"

#include "app/model/AppModelPlayer.h"
#include "app/platform/FrontAppSource.h"
#include "app/platform/InputSource.h"
#include "app/platform/KeySource.h"
#include "app/system/ThreadInbox.h"

#include <QPointer>
#include <QThread>

namespace tappino {

// Start-up: every step in its order, none waits or leaves the main thread.
AppModel::AppModel(const AppModelServices& services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_player(services.player),
      m_frontmost(services.frontApps),
      m_sounds(*this, services.defaults, services.soundsFolder),
      m_sets(*this, services.defaults),
      m_settings(*this),
      m_apps(*this),
      m_status(*this),
      m_imports(*this) {
    m_sets.load();
    m_settings.load(m_sounds.knownIDs());
    // Observed before it is first read: the source shown is the one the watcher knows.
    m_services.inputSource.start();
    m_apps.load();

    const QPointer<AppModel> self(this);
    m_frontmost.setOnChange([self] {
        if (!self)
            return;
        self->publishKeyRoad();
        self->m_status.refreshSecureInput();
    });
    m_frontmost.start();
    m_services.inputSource.setOnChange([self] {
        if (self)
            self->m_apps.refreshInputSource();
    });
    makeKeyRoad();
    m_status.start();

    m_sounds.updateSoundsInUse();
    m_sounds.updatePlayer();
    syncCustomSoundPitches();
}

AppModel::~AppModel() {
    // The services outlive the model: leave them nothing that points back here. Stopping the tap waits for
    // a key the key thread may be handling, so no key reaches the road or the model after this.
    m_services.keyTap.stop();
    m_services.keyTap.setOnKeyDown(nullptr);
    m_settings.flush();
    m_services.inputSource.setOnChange(nullptr);
    m_status.m_permission.setOnTick(nullptr);
    for (const Scheduler::Token token : {m_pauseTimer, m_menuBarLitTimer, m_seriesPreviewTask}) {
        if (token != 0)
            m_services.scheduler.cancel(token);
    }
}

// The road starts from the state loaded above; from here on every change of what it judges by reaches it.
void AppModel::makeKeyRoad() {
    m_soundPitches = m_sounds.pitches();
    std::shared_ptr<const KeyRoadState> initial = keyRoadState();

    // The outlets hand their work to the main thread when keys come on their own; in tests they run at once.
    m_mainInbox = std::make_unique<ThreadInbox>();
    auto toMain = [this](std::function<void()> work) {
        if (QThread::currentThread() == thread())
            work();
        else
            m_mainInbox->post(std::move(work));
    };
    KeyRoad::Outlets outlets;
    outlets.lights = [this, toMain](bool menuBar, bool screenEdge) {
        toMain([this, menuBar, screenEdge] { showNoticeLights(menuBar, screenEdge); });
    };
    outlets.sourceSeen = [this, toMain](const InputSourceInfo& source) {
        toMain([this, source] { m_apps.applySeenAtKey(source); });
    };
    AppModelPlayer& keyPlayer = m_services.keyPlayer ? *m_services.keyPlayer : m_player;
    m_road = std::make_shared<KeyRoad>(m_services.scheduler, m_services.inputSource, keyPlayer,
                                       std::move(outlets), std::move(initial));
    const std::weak_ptr<KeyRoad> road = m_road;
    m_services.keyTap.setOnKeyDown(
        [road](std::uint16_t keyCode, KeyModifiers modifiers, bool repeat, double time) {
            if (const auto r = road.lock())
                r->handleKeyDown(keyCode, modifiers, repeat, time);
        });
}

void AppModel::announce(Change change) {
    if (change == Change::settings || change == Change::sets || change == Change::customSounds)
        m_sets.markActiveStale();
    switch (change) {
        case Change::settings:
            emit m_settings.changed();
            break;
        case Change::inputSource:
            publishKeyRoad();
            emit m_apps.inputSourceChanged();
            break;
        case Change::pause:
            publishKeyRoad();
            emit pauseChanged();
            break;
        case Change::seriesPreview:
            emit seriesPreviewChanged();
            break;
        case Change::status:
            emit m_status.changed();
            break;
        case Change::imports:
            emit m_imports.changed();
            break;
        case Change::customSounds:
            emit m_sounds.changed();
            break;
        case Change::sets:
            emit m_sets.changed();
            break;
        case Change::excludedApps:
            publishKeyRoad();
            emit m_apps.excludedAppsChanged();
            break;
        case Change::overrides:
            publishKeyRoad();
            emit m_apps.overridesChanged();
            break;
        case Change::menuBarLight:
            emit menuBarLightChanged();
            return;
    }
    emit changed();
}

}  // namespace tappino
