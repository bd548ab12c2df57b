#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace tappino {

class AppDirectory;
class AppModelPlayer;
class Defaults;
class FrontAppSource;
class InputSource;
class KeySource;
class LoginItem;
class PermissionCheck;
class RunningApps;
class Scheduler;
class ScreenFlash;
class SecureInputMonitor;
class UpdateFetching;

// Everything the model talks to outside itself. The program wires the Linux services; tests hand fakes.
// Every service outlives the model.
struct AppModelServices {
    Defaults& defaults;
    Scheduler& scheduler;
    KeySource& keyTap;
    InputSource& inputSource;
    FrontAppSource& frontApps;
    AppDirectory& appDirectory;
    PermissionCheck& permissionCheck;
    SecureInputMonitor& secureInput;
    RunningApps& runningApps;
    UpdateFetching& updateFetcher;
    LoginItem& loginItem;
    ScreenFlash& screenFlash;
    // Plays for the screens, on the main thread.
    AppModelPlayer& player;
    // Plays the key road's sounds, on the thread that delivers keys; `player` when absent.
    AppModelPlayer* keyPlayer = nullptr;
    // Runs work on the thread that delivers keys; inline when absent (keys on the main thread).
    std::function<void(std::function<void()>)> postToKeyThread = {};
    // The desktop's reduce-motion setting, read at each key press that flashes the screen edge.
    std::function<bool()> reduceMotion;
    // Where the program lives; the login item is registered once per location.
    QString bundlePath;
    // The custom-sound folder; the store's default folder when absent.
    std::optional<std::string> soundsFolder;
};

}  // namespace tappino
