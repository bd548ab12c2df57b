#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tappino {

class CustomSoundStore;

// What an operation stopped by a kill, a power cut or a lost display leaves, cleared at a start:
// sound files the library does not list (once older than `grace`, so that nothing just written can
// go), temporary files of writes that never finished, and this user's archive work folders.
struct StoreCleanup {
    static constexpr std::chrono::minutes defaultGrace{10};
    using Clock = std::chrono::system_clock;

    struct Counts {
        int soundFiles = 0;
        int workFolders = 0;
        // How long until the youngest unlisted sound file kept for its grace period may go.
        std::optional<std::chrono::seconds> nextSoundFileDue;
    };
    // The store's library must have been read cleanly: otherwise no sound file is touched. `now` is
    // the wall clock the files' times are compared with.
    static Counts run(const CustomSoundStore& store, bool libraryReadCleanly, Clock::time_point now,
                      std::chrono::seconds grace = defaultGrace);
    // Only the unlisted sound files (`workFolders` stays 0).
    static Counts removeUnlistedSoundFiles(const CustomSoundStore& store, Clock::time_point now,
                                           std::chrono::seconds grace = defaultGrace);
    // "tappino-set-*" and "tappino-settings-*" in the temporary folder that belong to this user.
    static int removeWorkFolders(const std::string& tempFolder);
};

}  // namespace tappino
