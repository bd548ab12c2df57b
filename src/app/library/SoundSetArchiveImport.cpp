/*
 * Imports a previewed sound-set archive into the user's custom sound library in two stages. A
 * worker thread converts each kept sound into the store's folder, and the work directory is then
 * deleted whether or not conversion succeeded. Back on the main thread, the converted files are
 * registered, the library is saved, and the manifest's settings are rewritten to point at the new
 * ids; the set returned is not yet saved. When conversion fails, or the result cannot be finished
 * on the main thread, every converted file is removed again, so that no unlisted sound stays.
 */
#include "app/library/SoundSetArchive.h"

#include "app/library/ArchiveReader.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/platform/Defaults.h"
#include "app/system/BackgroundWork.h"
#include "core/BuiltInSounds.h"
#include "core/CustomSound.h"
#include "core/SystemRandomSource.h"
#include "core/Uuid.h"

#include <QObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace tappino {

// Deletes each item's converted file from the sounds folder; the outcome of each removal is not
// checked.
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
    // Sounds are converted one at a time, so that a failure stops the loop before any later file
    // is written.
    for (const auto& sound : preview.sounds) {
        const std::string file = preview.contentRoot + "/" + sound.file;
        // This path leaves folderError at 0, and that 0 is what is passed to folderProblem.
        if (!ArchiveReader::isRegularFile(file)) {
            failed = true;
            break;
        }
        auto batch = SoundImporter::convert({file}, soundsFolder);
        // Success means exactly one converted file and none skipped; any other outcome ends the
        // whole import.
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
    // The work directory goes on success and on failure alike, so that the preview's extracted
    // files never outlive this call.
    ArchiveReader::removeWorkDirectory(preview.workDirectory);
    if (failed) {
        // All items kept so far are deleted, so a failure part-way through leaves the folder as it
        // was.
        removeConvertedFiles(result.items, soundsFolder);
        return SoundSetImportError::folderProblem(folderError, soundsFolder);
    }
    return result;
}

// Registers each converted file as a custom sound, saves the library, and then builds a new set
// whose settings point at the new sound ids.
SoundSet SoundSetArchive::finishImport(const ConvertedPreview& converted, const SoundSetPreview& preview,
                                       CustomSoundStore& store) {
    std::map<std::string, std::string> newIDs;
    // Items whose file uuid does not parse are skipped, so they get no entry in newIDs and their
    // old id maps to an empty string below.
    for (const auto& [sound, file] : converted.items) {
        const auto uuid = Uuid::parse(file.uuid);
        if (!uuid)
            continue;
        const std::string id = CustomSound::makeID(*uuid);
        // The entry is written first with the file's own name, gain 1.0 and 0; the archive's name,
        // gain and pitch are applied on the following lines.
        store.library.upsert(CustomSound::make(id, file.name, file.fileName, 1.0, file.duration, 0));
        store.library.rename(id, archiveName(sound.name, defaultSoundName()));
        store.library.setGain(id, sound.gain);
        store.library.setPitch(id, sound.pitch);
        // newIDs is keyed by the id used in the archive and holds the id the library now uses.
        newIDs[sound.id] = id;
    }
    crashPoint("setImport.beforeStore");
    // The library reaches the disk before the settings refer to it.
    store.save();

    const auto& builtInIDs = BuiltInSounds::soundIDs();
    DeciderSettings settings = remapSoundIDs(preview.manifest.settings, [&](const std::string& id) {
        return remappedSoundID(id, newIDs, builtInIDs);
    });
    // knownSoundIDs is taken after the upserts above, so the imported sounds count as known.
    settings = settings.normalized().resolved(CustomSound::knownSoundIDs(store.library.sounds));

    SystemRandomSource random;
    return SoundSet::make(Uuid::random(random), preview.name, std::move(settings), false);
}

void SoundSetArchive::importPreview(SoundSetPreview preview, CustomSoundStore& store, QObject* context,
                                    std::function<void(ImportResult)> done) {
    const std::string folder = store.directory();
    // The copy is made here, before preview is moved into the finishing callback below.
    auto convert = [preview, folder] { return convertSounds(preview, folder); };  // the worker's own copy
    // The store and the callback belong to the main thread: finish there, or delete the files.
    BackgroundWork::run(
        context, std::move(convert),
        [preview = std::move(preview), &store, context, done = std::move(done)](ConvertResult result) {
            if (auto* error = std::get_if<SoundSetImportError>(&result)) {
                done(std::move(*error));
                return;
            }
            // The sounds and the set that the caller adds in `done` reach the disk in one write,
            // so that a start never sees the sounds without their set. The batch ends with the
            // first turn of the event loop, before anything the caller shows can wait on the user.
            auto batch = std::make_shared<std::optional<DefaultsBatch>>(std::in_place, store.defaults());
            // The timer holds its own shared pointer, so the optional outlives this callback;
            // resetting an empty optional does nothing, so whichever of the two resets runs first
            // ends the batch.
            QTimer::singleShot(0, context, [batch] { batch->reset(); });
            SoundSet set = finishImport(std::get<ConvertedPreview>(result), preview, store);
            done(std::move(set));
            batch->reset();
        },
        [folder](const ConvertResult& result) {
            // Only a successful conversion has files to delete here, because convertSounds has
            // already removed the files of a failed one.
            if (const auto* converted = std::get_if<ConvertedPreview>(&result))
                removeConvertedFiles(converted->items, folder);
        });
}

// An archive id found in map becomes the new library id, and a built-in id stays as it is. Any
// other id becomes the empty string; for example, with map {"a": "x"}, "a" gives "x".
std::string SoundSetArchive::remappedSoundID(const std::string& id,
                                             const std::map<std::string, std::string>& map,
                                             const std::set<std::string>& builtInIDs) {
    if (const auto it = map.find(id); it != map.end())
        return it->second;
    if (builtInIDs.count(id) != 0)
        return id;
    return {};
}

// Applies f to every sound reference in the settings, including optional fields only when they are
// set, and leaves every other value unchanged.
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
