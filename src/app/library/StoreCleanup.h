#pragma once

#include <chrono>
#include <string>

namespace tappino {

class CustomSoundStore;

// What an operation stopped by a kill, a power cut or a lost display leaves, cleared at a start:
// sound files the library does not list (once older than `grace`, so that nothing just written can
// go), temporary files of writes that never finished, and this user's archive work folders.
struct StoreCleanup {
    static constexpr std::chrono::minutes defaultGrace{10};

    struct Counts {
        int soundFiles = 0;
        int workFolders = 0;
    };
    // The store's library must have been read cleanly: otherwise no sound file is touched.
    static Counts run(const CustomSoundStore& store, bool libraryReadCleanly,
                      std::chrono::seconds grace = defaultGrace);
    static int removeUnlistedSoundFiles(const CustomSoundStore& store, std::chrono::seconds grace);
    // "tappino-set-*" and "tappino-settings-*" in the temporary folder that belong to this user.
    static int removeWorkFolders(const std::string& tempFolder);
};

}  // namespace tappino
