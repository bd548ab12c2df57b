#include "app/library/SoundSetArchive.h"

#include "app/library/ArchiveReader.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/platform/Defaults.h"
#include "core/BuiltInSounds.h"
#include "core/CustomSound.h"
#include "core/SystemRandomSource.h"
#include "core/Uuid.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace tappino {

namespace {

// Converted files on their way to the main thread. Unless the records for them were added, they
// are deleted when this goes away, so an import that never finishes leaves no orphan files.
class PendingFiles {
  public:
    PendingFiles(SoundSetArchive::ConvertedPreview converted, std::string folder)
        : m_converted(std::move(converted)), m_folder(std::move(folder)) {}
    ~PendingFiles() {
        if (!m_committed)
            SoundSetArchive::removeConvertedFiles(m_converted.items, m_folder);
    }
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    const SoundSetArchive::ConvertedPreview& converted() const { return m_converted; }
    void commit() { m_committed = true; }

  private:
    SoundSetArchive::ConvertedPreview m_converted;
    std::string m_folder;
    bool m_committed = false;
};

}  // namespace

void SoundSetArchive::removeConvertedFiles(const std::vector<ConvertedItem>& items,
                                           const std::string& soundsFolder) {
    for (const auto& item : items)
        std::remove((soundsFolder + "/" + item.converted.fileName).c_str());
}

SoundSetArchive::ConvertResult SoundSetArchive::convertSounds(const SoundSetPreview& preview,
                                                              const std::string& soundsFolder) {
    ConvertedPreview result;
    bool failed = false;
    int folderError = 0;
    for (const auto& sound : preview.sounds) {
        const std::string file = preview.contentRoot + "/" + sound.file;
        if (!ArchiveReader::isRegularFile(file)) {
            failed = true;
            break;
        }
        auto batch = SoundImporter::convert({file}, soundsFolder);
        if (batch.converted.size() != 1 || !batch.skipped.empty()) {
            folderError = batch.folderError;
            // Should a batch ever hold more than the one file, none of its files may stay either.
            for (const auto& extra : batch.converted)
                result.items.push_back({sound, extra});
            failed = true;
            break;
        }
        result.items.push_back({sound, std::move(batch.converted.front())});
    }
    ArchiveReader::removeWorkDirectory(preview.workDirectory);
    if (failed) {
        removeConvertedFiles(result.items, soundsFolder);
        return SoundSetImportError::folderProblem(folderError, soundsFolder);
    }
    return result;
}

SoundSet SoundSetArchive::finishImport(const ConvertedPreview& converted, const SoundSetPreview& preview,
                                       CustomSoundStore& store) {
    std::map<std::string, std::string> newIDs;
    for (const auto& [sound, file] : converted.items) {
        const auto uuid = Uuid::parse(file.uuid);
        if (!uuid)
            continue;
        const std::string id = CustomSound::makeID(*uuid);
        store.library.upsert(CustomSound::make(id, file.name, file.fileName, 1.0, file.duration, 0));
        store.library.rename(id, archiveName(sound.name, defaultSoundName()));
        store.library.setGain(id, sound.gain);
        store.library.setPitch(id, sound.pitch);
        newIDs[sound.id] = id;
    }
    crashPoint("setImport.beforeStore");
    store.save();

    const auto& builtInIDs = BuiltInSounds::soundIDs();
    DeciderSettings settings = remapSoundIDs(preview.manifest.settings, [&](const std::string& id) {
        return remappedSoundID(id, newIDs, builtInIDs);
    });
    settings = settings.normalized().resolved(CustomSound::knownSoundIDs(store.library.sounds));

    SystemRandomSource random;
    return SoundSet::make(Uuid::random(random), preview.name, std::move(settings), false);
}

void SoundSetArchive::importPreview(SoundSetPreview preview, CustomSoundStore& store, QObject* context,
                                    std::function<void(ImportResult)> done) {
    std::thread([preview = std::move(preview), folder = store.directory(), &store,
                 guard = QPointer<QObject>(context), done = std::move(done)]() mutable {
        auto result = convertSounds(preview, folder);
        if (auto* error = std::get_if<SoundSetImportError>(&result)) {
            QMetaObject::invokeMethod(
                guard.data(),
                [error = *error, guard, done]() {
                    if (guard)
                        done(error);
                },
                Qt::QueuedConnection);
            return;
        }
        auto pending = std::make_shared<PendingFiles>(std::move(std::get<ConvertedPreview>(result)), folder);
        // The store and the callback belong to the main thread: finish there, or delete the files.
        QMetaObject::invokeMethod(
            guard.data(),
            [pending, preview = std::move(preview), &store, guard, done]() {
                if (!guard)
                    return;
                // The sounds and the set that the caller adds in `done` reach the disk in one write,
                // so that a start never sees the sounds without their set. The batch ends with the
                // first turn of the event loop, before anything the caller shows can wait on the user.
                auto batch = std::make_shared<std::optional<DefaultsBatch>>(std::in_place, store.defaults());
                QTimer::singleShot(0, guard.data(), [batch] { batch->reset(); });
                SoundSet set = finishImport(pending->converted(), preview, store);
                pending->commit();
                done(std::move(set));
                batch->reset();
            },
            Qt::QueuedConnection);
    }).detach();
}

std::string SoundSetArchive::remappedSoundID(const std::string& id,
                                             const std::map<std::string, std::string>& map,
                                             const std::set<std::string>& builtInIDs) {
    if (const auto it = map.find(id); it != map.end())
        return it->second;
    if (builtInIDs.count(id) != 0)
        return id;
    return {};
}

DeciderSettings SoundSetArchive::remapSoundIDs(const DeciderSettings& settings,
                                               const std::function<std::string(const std::string&)>& f) {
    DeciderSettings out = settings;
    out.englishSound = f(out.englishSound);
    out.accentSound = f(out.accentSound);
    if (out.japaneseSound)
        out.japaneseSound = f(*out.japaneseSound);
    for (auto& id : out.englishVariants)
        id = f(id);
    for (auto& id : out.japaneseVariants)
        id = f(id);
    for (auto& [key, sound] : out.specialKeys)
        sound.sound = f(sound.sound);
    if (out.marginBell)
        out.marginBell->sound = f(out.marginBell->sound);
    for (auto& [code, id] : out.keySounds)
        id = f(id);
    if (out.keySoundsBase)
        out.keySoundsBase = f(*out.keySoundsBase);
    return out;
}

}  // namespace tappino
