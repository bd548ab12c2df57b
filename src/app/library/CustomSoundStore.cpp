#include "app/library/CustomSoundStore.h"

#include "app/library/DurableFiles.h"
#include "app/platform/Defaults.h"
#include "core/Json.h"
#include "core/UnicodeText.h"

#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace tappino {

namespace {

std::string standardised(const std::filesystem::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

}  // namespace

CustomSoundStore::CustomSoundStore(Defaults& defaults, std::optional<std::string> folder)
    : m_defaults(defaults), m_directory(folder ? *folder : defaultDirectory()) {
    const auto data = m_defaults.data(defaultsKey);
    if (!data)
        return;
    m_readCleanly = false;
    auto json = parseJson(*data);
    if (!json || !json->is_object())
        return;
    // The records as a plain vector: nlohmann's own iterators into them leave GCC unsure whether
    // they point anywhere, and it warns at every use in an optimised build.
    auto* const sounds =
        json->contains("sounds") ? (*json)["sounds"].get_ptr<nlohmann::json::array_t*>() : nullptr;
    if (sounds) {
        // A hostile or damaged store must not hold the start up: bounded in count and name length,
        // each id once.
        nlohmann::json::array_t kept;
        std::set<std::string> ids;
        for (auto& element : *sounds) {
            if (kept.size() >= maxRecords) {
                ++m_droppedRecords;
                continue;
            }
            if (element.is_object()) {
                const auto id = element.find("id");
                if (id != element.end() && id->is_string() && !ids.insert(id->get<std::string>()).second) {
                    ++m_droppedRecords;
                    continue;
                }
                const auto name = element.find("name");
                if (name != element.end() && name->is_string() &&
                    name->get_ref<const std::string&>().size() > maxNameCharacters) {
                    std::string cut =
                        UnicodeText::prefixCharacters(name->get_ref<const std::string&>(), maxNameCharacters);
                    m_shortenedNames += cut.size() < name->get_ref<const std::string&>().size() ? 1U : 0U;
                    *name = std::move(cut);
                }
            }
            kept.push_back(std::move(element));
        }
        *sounds = std::move(kept);
    }
    const std::size_t read = sounds ? sounds->size() : 0;
    if (auto decoded = CustomSoundLibrary::decode(*json)) {
        library = std::move(*decoded);
        m_readCleanly = true;
        m_droppedRecords += read > library.sounds.size() ? read - library.sounds.size() : 0;
    }
    if (m_droppedRecords > 0) {
        std::fprintf(stderr,
                     "Tappino: %zu custom-sound records were dropped (unreadable, repeated or over %zu)\n",
                     m_droppedRecords, maxRecords);
    }
    // The stored library holds more than the start took: the file is kept as it was before it goes,
    // at the first write of the store (which fails rather than write without that copy).
    if (m_droppedRecords > 0 || m_shortenedNames > 0)
        m_defaults.keepBackupAtNextSave();
}

bool CustomSoundStore::readCleanly() const {
    return m_readCleanly && m_defaults.readCleanly();
}

std::string CustomSoundStore::defaultDirectory() {
    std::string base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.local/share";
    }
    return base + "/Tappino/Sounds";
}

std::optional<std::string> CustomSoundStore::fileURL(const CustomSound& sound) const {
    auto path = pathOf(sound);
    // A missing file only fails to load; anything but a regular file in its place is never given out.
    struct stat st {};
    if (!path)
        return std::nullopt;
    if (::lstat(path->c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT)
        return std::nullopt;
    return path;
}

std::optional<std::string> CustomSoundStore::pathOf(const CustomSound& sound) const {
    const std::string& name = sound.fileName();
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    const std::filesystem::path candidate = std::filesystem::path(m_directory) / name;
    if (standardised(candidate.lexically_normal().parent_path()) != standardised(m_directory)) {
        return std::nullopt;
    }
    return standardised(candidate);
}

bool CustomSoundStore::save() {
    const auto encoded = library.encode();
    if (!encoded)
        return false;
    return m_defaults.setData(defaultsKey, dumpJson(*encoded));
}

void CustomSoundStore::remove(std::string_view id) {
    const auto removed = library.remove(id);
    if (!removed)
        return;
    // A hand-edited library can hold two records for one file; the file stays while one still uses it.
    bool fileStillUsed = false;
    for (const auto& other : library.sounds)
        fileStillUsed = fileStillUsed || other.fileName() == removed->fileName();
    if (!save() || fileStillUsed)
        return;
    crashPoint("deleteSound.afterStore");
    if (const auto path = pathOf(*removed))
        std::remove(path->c_str());
}

}  // namespace tappino
