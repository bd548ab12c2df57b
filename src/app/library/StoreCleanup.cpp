/*
 * Removes what interrupted runs left on disk: regular files in the store's folder that the library
 * does not list, and this user's work folders and files in the temporary folder. Unlisted sound
 * files younger than the grace period are kept, and the shortest wait until one of them may go is
 * reported. The sound folder is handled only when the library was read cleanly; the temporary
 * folder is always handled.
 */
#include "app/library/StoreCleanup.h"

#include "app/library/ArchiveReader.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/library/SoundSetArchive.h"
#include "app/library/WorkFolder.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace tappino {

namespace fs = std::filesystem;

StoreCleanup::Counts StoreCleanup::run(const CustomSoundStore& store, bool libraryReadCleanly,
                                       Clock::time_point now, std::chrono::seconds grace) {
    Counts counts;
    // This replaces the whole Counts, including nextSoundFileDue, before workFolders is filled in.
    if (libraryReadCleanly)
        counts = removeUnlistedSoundFiles(store, now, grace);
    counts.workFolders = removeWorkFolders(QDir::tempPath().toStdString());
    if (counts.soundFiles > 0 || counts.workFolders > 0) {
        std::fprintf(
            stderr,
            "Tappino: cleared %d unlisted sound files and %d work folders left by an interrupted run\n",
            counts.soundFiles, counts.workFolders);
    }
    return counts;
}

StoreCleanup::Counts StoreCleanup::removeUnlistedSoundFiles(const CustomSoundStore& store,
                                                            Clock::time_point now,
                                                            std::chrono::seconds grace) {
    std::set<std::string> listed;
    for (const auto& sound : store.library.sounds)
        listed.insert(sound.fileName());
    const std::time_t nowSeconds = Clock::to_time_t(now);
    Counts counts;
    std::error_code ec;
    // Never follows a link, never opens a file: a FIFO or a folder of another kind cannot hang this.
    fs::directory_iterator it(store.directory(), ec);
    // An error while listing ends the loop quietly, and the counts gathered so far are returned.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        // lstat does not follow a link, so only regular files listed by name in the library are
        // kept.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || listed.count(name) != 0)
            continue;
        const std::time_t age = nowSeconds - st.st_mtime;
        if (age < grace.count()) {
            // A file stamped in the future waits no longer than one grace period.
            const std::chrono::seconds due(std::min<std::time_t>(grace.count() - age, grace.count()));
            if (!counts.nextSoundFileDue || due < *counts.nextSoundFileDue)
                counts.nextSoundFileDue = due;
            continue;
        }
        // A file that cannot be unlinked is not counted.
        if (::unlink(it->path().c_str()) == 0)
            ++counts.soundFiles;
    }
    return counts;
}

int StoreCleanup::removeWorkFolders(const std::string& tempFolder) {
    const uid_t me = ::getuid();
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(tempFolder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only names with one of the two prefixes are considered; everything else in the temporary
        // folder is left alone.
        if (!name.starts_with(SoundSetArchive::workFolderPrefix) && !name.starts_with("tappino-settings-"))
            continue;
        struct stat st {};
        // Entries owned by another user are skipped; a link reports its own type to lstat, so it
        // falls through both branches below untouched.
        if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != me)
            continue;
        if (S_ISDIR(st.st_mode)) {
            // A folder another process of the program is still working in is not a leftover.
            if (isTempFolderInUse(it->path().string()))
                continue;
            ArchiveReader::removeWorkDirectory(it->path().string());
            ++removed;
        } else if (S_ISREG(st.st_mode) && ::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace tappino
