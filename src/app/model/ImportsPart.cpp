/*
 * Runs imports of sound files and set archives one at a time, with m_importing as the only lock. A
 * call made while one runs is answered at once with a busy result and starts nothing. Each started
 * job sets the flag, which announces Change::imports. On completion the job reloads the sound
 * store where it wrote, clears the flag and only then hands the result to the caller.
 */
#include "app/model/ImportsPart.h"

#include "app/library/ArchiveReader.h"
#include "app/model/AppModel.h"
#include "app/system/BackgroundWork.h"

#include <QCoreApplication>

#include <filesystem>

namespace tappino {

ImportsPart::ImportsPart(AppModel& model) : m_model(model) {}

const std::string& ImportsPart::busyText() {
    // Translated once, on first use, and kept for the rest of the program's run.
    static const std::string text =
        QCoreApplication::translate("AppModel", "ほかの取り込みの最中です").toStdString();
    return text;
}

void ImportsPart::setImporting(bool importing) {
    if (importing == m_importing)
        return;
    m_importing = importing;
    m_model.announce(AppModel::Change::imports);
}

void ImportsPart::importSounds(const std::vector<std::string>& paths,
                               std::function<void(SoundImporter::ImportResult)> done) {
    if (m_importing) {
        SoundImporter::ImportResult refused;
        // A refused batch still reports every path, each by file name with the busy text, so the
        // caller sees which files were not taken.
        for (const std::string& path : paths)
            refused.skipped.push_back({std::filesystem::path(path).filename().string(), busyText()});
        done(std::move(refused));
        return;
    }
    setImporting(true);
    SoundImporter::importFiles(paths, m_model.m_sounds.m_store, this,
                               [this, done = std::move(done)](SoundImporter::ImportResult result) {
                                   // The store is reloaded before the flag drops, so a screen
                                   // reacting to the imports change already sees the new sounds.
                                   m_model.m_sounds.reload();
                                   setImporting(false);
                                   done(std::move(result));
                               });
}

void ImportsPart::previewSetArchive(const std::string& path,
                                    std::function<void(SoundSetArchive::PreviewResult)> done) {
    if (m_importing) {
        done(SoundSetImportError::busy());
        return;
    }
    setImporting(true);
    // The archive is read away from the main thread; done gets the result, and the last handler,
    // for a result that is not delivered, deletes the unpacked work directory.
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

void ImportsPart::importSetArchive(SoundSetPreview preview,
                                   std::function<void(SoundSetArchive::ImportResult)> done) {
    if (m_importing) {
        done(SoundSetImportError::busy());
        return;
    }
    setImporting(true);
    SoundSetArchive::importPreview(std::move(preview), m_model.m_sounds.m_store, this,
                                   [this, done = std::move(done)](SoundSetArchive::ImportResult result) {
                                       m_model.m_sounds.reload();
                                       if (const auto* set = std::get_if<SoundSet>(&result)) {
                                           // An imported set is registered with the set store
                                           // first, and the caller gets the set as added there
                                           // rather than as the archive gave it.
                                           const SoundSet added = m_model.m_sets.addImported(*set);
                                           setImporting(false);
                                           done(added);
                                           return;
                                       }
                                       setImporting(false);
                                       done(std::move(result));
                                   });
}

std::optional<SoundSetExportFailure> ImportsPart::exportSet(const Uuid& id, const std::string& destination) {
    // An unknown id gives setNotFound without touching the destination.
    const auto set = m_model.m_sets.m_store.find(id);
    if (!set)
        return SoundSetExportError::setNotFound();
    return SoundSetArchive::exportSet(*set, m_model.m_sounds.m_store, destination);
}

}  // namespace tappino
