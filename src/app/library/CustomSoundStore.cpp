#include "app/library/CustomSoundStore.h"

#include "app/platform/Defaults.h"
#include "core/Json.h"

#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
    if (auto data = m_defaults.data(defaultsKey)) {
        if (auto decoded = CustomSoundLibrary::decodeText(*data))
            library = std::move(*decoded);
    }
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
    const std::string& name = sound.fileName();
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    const std::filesystem::path candidate = std::filesystem::path(m_directory) / name;
    if (standardised(candidate.lexically_normal().parent_path()) != standardised(m_directory)) {
        return std::nullopt;
    }
    return standardised(candidate);
}

void CustomSoundStore::save() {
    const auto encoded = library.encode();
    if (!encoded)
        return;
    m_defaults.setData(defaultsKey, dumpJson(*encoded));
}

void CustomSoundStore::remove(std::string_view id) {
    const auto removed = library.remove(id);
    if (!removed)
        return;
    // A hand-edited library can hold two records for one file; the file stays while one still uses it.
    bool fileStillUsed = false;
    for (const auto& other : library.sounds)
        fileStillUsed = fileStillUsed || other.fileName() == removed->fileName();
    if (const auto path = fileURL(*removed); path && !fileStillUsed)
        std::remove(path->c_str());
    save();
}

}  // namespace tappino
