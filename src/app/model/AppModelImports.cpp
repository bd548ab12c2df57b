/*
 * Imports of single sounds and of set archives, with one import at a time kept by m_isImporting. A
 * request made while another runs is answered at once with a busy result and starts nothing. Each
 * import sets the flag, does its work through SoundImporter, BackgroundWork or SoundSetArchive,
 * reloads the custom sounds from the store, clears the flag and only then calls done. The same
 * reload also serves deleting a sound, and the custom sounds' own pitches feed effectivePitch.
 */
#include "app/model/AppModel.h"

#include "app/library/ArchiveReader.h"
#include "app/model/AppModelPlayer.h"
#include "app/system/BackgroundWork.h"

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>

namespace tappino {

const std::string& AppModel::importBusyText() {
    // The translation is looked up once, at the first call, and kept for the life of the process.
    static const std::string text =
        QCoreApplication::translate("AppModel", "ほかの取り込みの最中です").toStdString();
    return text;
}

void AppModel::setImporting(bool importing) {
    if (importing == m_isImporting)
        return;
    // Only a real change of the flag is announced, as a status change.
    m_isImporting = importing;
    announce(Change::status);
}

void AppModel::importSounds(const std::vector<std::string>& paths,
                            std::function<void(SoundImporter::ImportResult)> done) {
    if (m_isImporting) {
        SoundImporter::ImportResult refused;
        // Each requested file is reported as skipped under its file name with the busy text, and
        // done runs before this call returns.
        for (const std::string& path : paths)
            refused.skipped.push_back({std::filesystem::path(path).filename().string(), importBusyText()});
        done(std::move(refused));
        return;
    }
    setImporting(true);
    SoundImporter::importFiles(paths, m_soundStore, this,
                               [this, done = std::move(done)](SoundImporter::ImportResult result) {
                                   // The reload comes before the flag is cleared, so screens see
                                   // the new sounds while the import still shows as running.
                                   reloadCustomSounds();
                                   setImporting(false);
                                   done(std::move(result));
                               });
}

void AppModel::previewSetArchive(const std::string& path,
                                 std::function<void(SoundSetArchive::PreviewResult)> done) {
    if (m_isImporting) {
        done(SoundSetImportError::busy());
        return;
    }
    setImporting(true);
    BackgroundWork::run(
        this, [path] { return SoundSetArchive::preview(path); },
        [this, done = std::move(done)](SoundSetArchive::PreviewResult result) {
            setImporting(false);
            done(std::move(result));
        },
        [](const SoundSetArchive::PreviewResult& result) {
            // Nobody is left to decide about the archive.
            if (const auto* preview = std::get_if<SoundSetPreview>(&result))
                ArchiveReader::removeWorkDirectory(preview->workDirectory);
        });
}

void AppModel::importSetArchive(SoundSetPreview preview,
                                std::function<void(SoundSetArchive::ImportResult)> done) {
    if (m_isImporting) {
        done(SoundSetImportError::busy());
        return;
    }
    setImporting(true);
    SoundSetArchive::importPreview(std::move(preview), m_soundStore, this,
                                   [this, done = std::move(done)](SoundSetArchive::ImportResult result) {
                                       reloadCustomSounds();
                                       // A set that came with the archive is added to the set
                                       // store, and done gets the set the store returned in place
                                       // of the one read from the archive.
                                       if (const auto* set = std::get_if<SoundSet>(&result)) {
                                           const SoundSet added =
                                               m_setStore.add(set->name(), set->settings());
                                           reloadSoundSets();
                                           // The flag is cleared before done runs on every path,
                                           // so done may start another import.
                                           setImporting(false);
                                           done(added);
                                           return;
                                       }
                                       setImporting(false);
                                       done(std::move(result));
                                   });
}

void AppModel::reloadCustomSounds() {
    // Only a difference in the sounds is announced, but the player and the key road's pitches are
    // updated on every call.
    if (!(m_customSounds == m_soundStore.library.sounds)) {
        m_customSounds = m_soundStore.library.sounds;
        announce(Change::customSounds);
    }
    updatePlayerCustomSounds();
    syncCustomSoundPitches();
}

void AppModel::deleteCustomSound(const std::string& id) {
    m_soundStore.remove(id);
    reloadCustomSounds();
    // Settings are resolved against the sounds left in the store, so a setting that named the
    // deleted sound is repaired.
    setSettings(m_settings.resolved(CustomSound::knownSoundIDs(m_soundStore.library.sounds)));
}

int AppModel::effectivePitch(int base, const std::string& sound, int step) const {
    // A sound not among the custom sounds adds no pitch of its own.
    int own = 0;
    const auto it = std::find_if(m_customSounds.begin(), m_customSounds.end(),
                                 [&](const CustomSound& s) { return s.id() == sound; });
    if (it != m_customSounds.end())
        own = it->pitch();
    // For example base 10, own pitch 12 and step 5 give 27, which is clamped to 24.
    return std::clamp(base + own + step, -24, 24);
}

}  // namespace tappino
