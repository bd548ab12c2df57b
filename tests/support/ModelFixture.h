/*
 * Test doubles for each platform service the AppModel takes, an accessor that reaches into the
 * model's members, and a fixture that wires them into AppModelServices. Tests set the fakes'
 * public fields and stored values, then call make(), which builds a fresh model over them. The
 * fakes record what the model asked and let tests fire events such as key presses, app switches
 * and input-source changes. All time is virtual: FakeScheduler drives timers, and RecordingPlayer
 * stamps each sound with its clock. A null override pointer selects the fake; a non-null one puts
 * a real or threaded source in its place.
 */
#pragma once

#include "app/model/AppModel.h"
#include "app/model/AppModelPlayer.h"
#include "app/model/AsmrSettingsBackup.h"
#include "app/model/StoredSettings.h"
#include "app/platform/AppDirectory.h"
#include "app/platform/ConsoleUsers.h"
#include "app/platform/FrontAppSource.h"
#include "app/platform/InputSource.h"
#include "app/platform/KeySource.h"
#include "app/platform/LoginItem.h"
#include "app/platform/PermissionCheck.h"
#include "app/platform/RunningApps.h"
#include "app/platform/ScreenFlash.h"
#include "app/platform/UpdateFetching.h"
#include "app/system/SecureInputMonitor.h"
#include "support/FakeDefaults.h"
#include "support/FakeScheduler.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tappino {

// The model's own steps and its stores, for tests that drive or read one of them directly. Only tests
// write a store from outside its part: to set up what a run would have found on disk.
class AppModelTestAccess {
  public:
    static void saveSettings(AppModel& model, const DeciderSettings& settings) {
        model.m_settings.save(settings);
    }
    static void receiveAvailableUpdate(AppModel& model, const std::optional<UpdateInfo>& info) {
        model.m_status.receiveAvailableUpdate(info);
    }
    // FakeScheduler hands out tokens from 1 upward, so under it a token of 0 is never a scheduled
    // task.
    static bool hasPauseTimer(const AppModel& model) { return model.m_pauseTimer != 0; }
    // These references point into the current model; the next make() destroys it and leaves them
    // dangling.
    static CustomSoundStore& soundStore(AppModel& model) { return model.m_sounds.m_store; }
    static SoundSetStore& setStore(AppModel& model) { return model.m_sets.m_store; }
    // Publishes what a test wrote to a store underneath.
    static void reloadSounds(AppModel& model) { model.m_sounds.reload(); }
    static void reloadSets(AppModel& model) { model.m_sets.reload(); }
    static void rememberAppliedSet(AppModel& model, const Uuid& id) { model.m_sets.remember(id); }
};

}  // namespace tappino

namespace tappino::test {

inline std::string settingsText(const DeciderSettings& settings) {
    return StoredSettings::encode(settings).value();
}

// Equality and printing leave out `at`, so a test can compare sounds, volumes and pitches as a
// list and check times on their own.
struct PlayedSound {
    std::string sound;
    double volume;
    double pitch;
    std::chrono::steady_clock::time_point at;
    friend bool operator==(const PlayedSound& a, const PlayedSound& b) {
        return a.sound == b.sound && a.volume == b.volume && a.pitch == b.pitch;
    }
    friend void PrintTo(const PlayedSound& p, std::ostream* os) {
        *os << p.sound << " at " << p.volume << ", pitch " << p.pitch;
    }
};

// Records each call instead of playing; `at` is the scheduler's virtual now, so gaps between plays
// are measured in fake time. `reachable` sets what outputReachable reports.
class RecordingPlayer final : public AppModelPlayer {
  public:
    explicit RecordingPlayer(const Scheduler& clock) : m_clock(clock) {}
    void play(const std::string& sound, double volume, double pitch) override {
        played.push_back({sound, volume, pitch, m_clock.now()});
    }
    void updateCustomSounds(const std::vector<std::pair<CustomSound, std::string>>& sounds) override {
        // Each update replaces the whole list, so only the latest survives.
        customSounds = sounds;
    }
    void useCustomSounds(const std::set<std::string>& ids) override { soundsInUse = ids; }
    // Every pause change is appended, keeping the order of pauses and resumes.
    void setPaused(bool value) override { paused.push_back(value); }
    bool outputReachable() const override { return reachable; }

    std::vector<PlayedSound> played;
    std::vector<std::pair<CustomSound, std::string>> customSounds;
    std::set<std::string> soundsInUse;
    std::vector<bool> paused;
    bool reachable = true;

  private:
    const Scheduler& m_clock;
};

class FakeKeySource final : public KeySource {
  public:
    // Counts every attempt; whether it starts follows `canStart`, so a test can make the key tap
    // fail.
    bool start() override {
        ++starts;
        running = canStart;
        return running;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    void press(std::uint16_t keyCode, double time, KeyModifiers modifiers = {}, bool repeat = false) {
        // Hands the key to the base class's delivery with the time moved last; modifiers default
        // to none and repeat to false.
        deliver(keyCode, modifiers, repeat, time);
    }
    bool running = false;
    bool canStart = true;
    int starts = 0;
};

class FakeInputSource final : public InputSource {
  public:
    InputSourceInfo current() override {
        ++reads;
        // Until start(), a set `beforeStart` is returned instead of `source`; with it unset, every
        // read gives `source`.
        return started || !beforeStart ? source : *beforeStart;
    }
    InputSourceInfo currentForKey() override {
        InputSourceInfo info = current();
        // Clearing the name leaves only the id on the key path.
        if (keysReadIdsOnly)
            info.name.clear();
        return info;
    }
    InputSourceInfo takeSeenAtKey(const InputSourceInfo& seen) override {
        seenAtKeys.push_back(seen);
        // Fills in the full source when the id matches: seen {"ibus:anthy", ""} gives back
        // {"ibus:anthy", "Anthy"}; any other id comes back unchanged.
        return seen.id == source.id ? source : seen;
    }
    void start() override { started = true; }
    // Fires the base class's change notice, as a real watcher would on a switch.
    void announce() { notifyChange(); }
    InputSourceInfo source{"ibus:anthy", "Anthy"};
    // What a read gives before start(), as a watcher that has not yet found its framework.
    std::optional<InputSourceInfo> beforeStart;
    // Keys read the id alone, as with a framework asked from the key thread.
    bool keysReadIdsOnly = false;
    std::vector<InputSourceInfo> seenAtKeys;
    int reads = 0;
    bool started = false;
};

class FakeFrontApps final : public FrontAppSource {
  public:
    FrontApp current() override { return front; }
    void watch(std::function<void(const FrontApp&)> onActivate) override {
        // Only the latest watcher is kept.
        m_onActivate = std::move(onActivate);
    }
    // Brings the app to the front and lets the watcher's queued update run.
    void activate(FrontApp app) {
        front = std::move(app);
        // The watcher runs synchronously, then processEvents runs whatever it queued before
        // activate returns.
        if (m_onActivate)
            m_onActivate(front);
        QCoreApplication::processEvents();
    }
    FrontApp front;

  private:
    std::function<void(const FrontApp&)> m_onActivate;
};

class FakePermission final : public PermissionCheck {
  public:
    bool check() override { return granted; }
    bool granted = true;
};

class FakeConsoleUsers final : public ConsoleUsers {
  public:
    std::vector<nlohmann::json> consoleUsers() override {
        // No secure-input holder gives an empty list; otherwise one entry with 501 and the
        // holder's pid under the keys shown.
        if (!securePID)
            return {};
        return {nlohmann::json{{"kCGSSessionUserIDKey", 501}, {"kCGSSessionSecureInputPID", *securePID}}};
    }
    std::optional<std::int32_t> securePID;
};

class FakeRunningApps final : public RunningApps {
  public:
    std::optional<RunningApp> appForPid(std::int32_t pid) override {
        const auto it = apps.find(pid);
        return it == apps.end() ? std::nullopt : std::optional<RunningApp>(it->second);
    }
    // Terminating always succeeds at once, so a quit request is finished immediately.
    bool requestTerminate(std::int32_t) override { return true; }
    bool isTerminated(std::int32_t) override { return true; }
    void openAndActivate(const QString& path) override { opened.push_back(path); }
    // A regular application with a name, an id and a path.
    void add(std::int32_t pid, std::optional<QString> name, bool isRegular, QString bundleID) {
        RunningApp app;
        app.pid = pid;
        app.localizedName = std::move(name);
        app.isRegular = isRegular;
        app.bundleID = std::move(bundleID);
        app.bundlePath = QStringLiteral("/usr/bin/holder");
        // Adding a pid again replaces the earlier app; every app gets the same bundle path.
        apps[pid] = app;
    }
    std::map<std::int32_t, RunningApp> apps;
    std::vector<QString> opened;
};

class FakeFetcher final : public UpdateFetching {
  public:
    void fetch(const QUrl&, std::function<void(const UpdateFetchResult&)> done) override {
        ++fetches;
        // Answers synchronously, before fetch returns, with a network failure and no result, so
        // each update check fails at once.
        done(UpdateFetchResult{std::nullopt, UpdateFetchError{UpdateFetchError::Code::network, "offline"}});
    }
    int fetches = 0;
};

class FakeLoginItem final : public LoginItem {
  public:
    LoginItemStatus status() const override { return current; }
    std::optional<LoginItemError> registerItem() override {
        ++registrations;
        // A set `failure` is returned before anything changes; the counters still go up.
        if (failure)
            return LoginItemError{*failure};
        // `registerGives` lets a test end registration in a status other than enabled.
        current = registerGives;
        return std::nullopt;
    }
    std::optional<LoginItemError> unregisterItem() override {
        ++unregistrations;
        if (failure)
            return LoginItemError{*failure};
        current = LoginItemStatus::notRegistered;
        return std::nullopt;
    }
    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus registerGives = LoginItemStatus::enabled;
    std::optional<QString> failure;
    int registrations = 0;
    int unregistrations = 0;
};

// Installed apps by desktop-file path.
class FakeAppDirectory final : public AppDirectory {
  public:
    std::optional<InstalledApp> appForFile(const QString& desktopFilePath) override {
        const auto it = apps.find(desktopFilePath);
        return it == apps.end() ? std::nullopt : std::optional<InstalledApp>(it->second);
    }
    std::map<QString, InstalledApp> apps;

    // Lookups by id, the picker's folder and the running apps, with the notice of apps coming and going.
    std::optional<InstalledApp> appForID(const QString& id) override {
        // Scans in path order, so with two apps of one id the one whose path sorts first wins.
        for (const auto& [path, app] : apps) {
            if (app.id == id)
                return app;
        }
        return std::nullopt;
    }
    QString applicationsFolder() override { return QStringLiteral("/apps"); }
    QList<InstalledApp> runningApps() override {
        ++runningReads;
        return running;
    }
    void watchRunningApps(std::function<void()> onChange) override {
        m_onRunningChange = std::move(onChange);
    }
    // True once the model has asked to watch.
    bool watchingRunningApps() const { return bool(m_onRunningChange); }
    // Windows came or went.
    void setRunning(QList<InstalledApp> windows) {
        running = std::move(windows);
        // Unlike FakeFrontApps::activate, no events are processed after the notice.
        if (m_onRunningChange)
            m_onRunningChange();
    }
    QList<InstalledApp> running;
    int runningReads = 0;

  private:
    std::function<void()> m_onRunningChange;
};

class RecordingFlash final : public ScreenFlash {
  public:
    void flash(bool reduceMotion) override { flashes.push_back(reduceMotion); }
    std::vector<bool> flashes;
};

// One model over fakes. Tests set up the fakes and the stored values, then call make().
class ModelFixture : public ::testing::Test {
  protected:
    // scheduler is declared before player, so it exists when the player keeps its reference.
    ModelFixture() : player(scheduler) {}

    AppModel& make() {
        // The old model is destroyed before the new one is built, so two models never share the
        // fakes at once.
        model.reset();
        // A non-null override pointer replaces its fake; secureInput is dereferenced, so it must
        // hold a monitor. reduceMotion is read through the lambda each time, so a test may change
        // it after make().
        AppModelServices services{.defaults = defaults,
                                  .scheduler = scheduler,
                                  .keyTap = keySource ? *keySource : keys,
                                  .inputSource = inputSource ? *inputSource : input,
                                  .frontApps = frontSource ? *frontSource : front,
                                  .appDirectory = appDirectory ? *appDirectory : apps,
                                  .permissionCheck = permission,
                                  .secureInput = *secureInput,
                                  .runningApps = runningApps,
                                  .updateFetcher = fetcher,
                                  .loginItem = login,
                                  .screenFlash = flash,
                                  .player = player,
                                  .keyPlayer = keyPlayer,
                                  .postToKeyThread = postToKeyThread,
                                  .reduceMotion = [this] { return reduceMotion; },
                                  .bundlePath = bundlePath,
                                  .soundsFolder = folder.path().toStdString()};
        model = std::make_unique<AppModel>(services);
        return *model;
    }

    // The settings as stored once the pending write has happened, decoded.
    std::optional<nlohmann::json> storedSettings() const {
        // Flushing first turns a pending write into stored text; without a model, only what a test
        // stored itself is read.
        if (model)
            model->settings().flush();
        const auto data = defaults.data("deciderSettings");
        // Nothing stored gives nullopt; stored text that is not JSON throws from parse.
        if (!data)
            return std::nullopt;
        return nlohmann::json::parse(*data);
    }
    // Advances virtual time in steps of milliseconds.
    void advance(int ms) { scheduler.advance(std::chrono::milliseconds(ms)); }
    double seconds() const {
        // The scheduler's clock starts at 1000 hours, so this begins at 3,600,000 s; tests compare
        // differences.
        return std::chrono::duration<double>(scheduler.now().time_since_epoch()).count();
    }

    FakeDefaults defaults;
    FakeScheduler scheduler;
    FakeKeySource keys;
    FakeInputSource input;
    FakeFrontApps front;
    FakeAppDirectory apps;
    FakePermission permission;
    FakeConsoleUsers consoleUsers;
    FakeRunningApps runningApps;
    // Built from fakes declared above it, so they exist first; the 501 matches the value
    // FakeConsoleUsers reports under kCGSSessionUserIDKey.
    std::unique_ptr<SecureInputMonitor> secureInput =
        std::make_unique<SecureInputMonitor>(consoleUsers, runningApps, scheduler, 501, 1);
    FakeFetcher fetcher;
    FakeLoginItem login;
    RecordingFlash flash;
    RecordingPlayer player;
    bool reduceMotion = false;
    QString bundlePath = QStringLiteral("/opt/tappino/bin/tappino");
    // A fresh folder for each fixture, removed with it; make() passes its path as the sounds
    // folder.
    QTemporaryDir folder;
    // Real sources of the front app and the applications in place of the fakes, for X-session tests.
    FrontAppSource* frontSource = nullptr;
    AppDirectory* appDirectory = nullptr;
    // A real input source, or one read from two threads, in place of the fake: for tests against a
    // running input framework or of the key thread.
    InputSource* inputSource = nullptr;
    // Keys on their own thread, for tests of the key thread: its source, player and queue.
    KeySource* keySource = nullptr;
    AppModelPlayer* keyPlayer = nullptr;
    // Left empty unless a key-thread test sets it.
    std::function<void(std::function<void()>)> postToKeyThread;
    // Declared last, so it is destroyed first, before the fakes and scheduler it refers to.
    std::unique_ptr<AppModel> model;
};

}  // namespace tappino::test
