#include "app/library/StoreCleanup.h"

#include "app/library/ArchiveReader.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/library/SoundSetArchive.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace tappino {

namespace fs = std::filesystem;

StoreCleanup::Counts StoreCleanup::run(const CustomSoundStore& store, bool libraryReadCleanly,
                                       std::chrono::seconds grace) {
    Counts counts;
    if (libraryReadCleanly)
        counts.soundFiles = removeUnlistedSoundFiles(store, grace);
    counts.workFolders = removeWorkFolders(QDir::tempPath().toStdString());
    if (counts.soundFiles > 0 || counts.workFolders > 0) {
        std::fprintf(
            stderr,
            "Tappino: cleared %d unlisted sound files and %d work folders left by an interrupted run\n",
            counts.soundFiles, counts.workFolders);
    }
    return counts;
}

int StoreCleanup::removeUnlistedSoundFiles(const CustomSoundStore& store, std::chrono::seconds grace) {
    std::set<std::string> listed;
    for (const auto& sound : store.library.sounds)
        listed.insert(sound.fileName());
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    std::error_code ec;
    // Never follows a link, never opens a file: a FIFO or a folder of another kind cannot hang this.
    fs::directory_iterator it(store.directory(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (listed.count(name) != 0 || now - st.st_mtime < grace.count())
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

int StoreCleanup::removeWorkFolders(const std::string& tempFolder) {
    const uid_t me = ::getuid();
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(tempFolder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(SoundSetArchive::workFolderPrefix) && !name.starts_with("tappino-settings-"))
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != me)
            continue;
        if (S_ISDIR(st.st_mode)) {
            ArchiveReader::removeWorkDirectory(it->path().string());
            ++removed;
        } else if (S_ISREG(st.st_mode) && ::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace tappino
