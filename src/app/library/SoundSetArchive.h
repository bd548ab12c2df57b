#pragma once

#include "app/library/SoundImporter.h"
#include "app/library/SoundSetArchiveErrors.h"
#include "core/DeciderSettings.h"
#include "core/ManifestSound.h"
#include "core/SoundSet.h"
#include "core/SoundSetManifest.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QObject;

namespace tappino {

class CustomSoundStore;

// An archive that passed every check and waits for the user's decision. It carries the archive's
// work folder: whoever holds the preview last must remove it (the import always does).
struct SoundSetPreview {
    std::string name;
    int soundCount = 0;
    // Each sound counted as at most 2.0 s.
    double totalSeconds = 0.0;
    std::string workDirectory;
    std::string contentRoot;
    SoundSetManifest manifest;
    // The manifest's sounds that will be imported, in manifest order.
    std::vector<ManifestSound> sounds;
};

// Sound-set archives: preview and import of an archive from someone else, export of a set.
class SoundSetArchive {
  public:
    SoundSetArchive() = delete;

    static constexpr std::string_view manifestName = "manifest.json";
    static constexpr std::string_view workFolderPrefix = "tappino-set-";
    static constexpr std::size_t maxNameCharacters = 100;

    struct ConvertedItem {
        ManifestSound sound;
        SoundImporter::ConvertedSound converted;
    };
    struct ConvertedPreview {
        std::vector<ConvertedItem> items;
    };
    using PreviewResult = std::variant<SoundSetPreview, SoundSetImportError>;
    using ConvertResult = std::variant<ConvertedPreview, SoundSetImportError>;
    using ImportResult = std::variant<SoundSet, SoundSetImportError>;

    // "取り込んだセット" and "取り込んだ音": the names that blank archive names take.
    static const std::string& defaultSetName();
    static const std::string& defaultSoundName();
    // Trimmed of white space and line breaks and cut to 100 characters; the fallback when blank.
    static std::string archiveName(std::string_view name, const std::string& fallback);

    // Opens the archive safely, reads and checks its manifest and opens every sound it will
    // import. Blocking. On failure no work folder remains.
    static PreviewResult preview(const std::string& location);

    // Converts the preview's sounds on a background thread, then, on the thread of `context` (the
    // main thread), adds them to the store and calls `done` with the new set. Always removes the
    // preview's work folder. Should `context` be gone before the sounds are added, the converted
    // files are deleted again and `done` is not called.
    static void importPreview(SoundSetPreview preview, CustomSoundStore& store, QObject* context,
                              std::function<void(ImportResult)> done);
    // The background part: one new custom sound file per kept sound, or importFailed with every
    // file written so far deleted. Removes the preview's work folder in every case.
    static ConvertResult convertSounds(const SoundSetPreview& preview, const std::string& soundsFolder);
    // The main-thread part: the records, their names, gains and pitches, and the set with its
    // sound ids pointing at the new sounds. Saves the store.
    static SoundSet finishImport(const ConvertedPreview& converted, const SoundSetPreview& preview,
                                 CustomSoundStore& store);
    static void removeConvertedFiles(const std::vector<ConvertedItem>& items,
                                     const std::string& soundsFolder);

    // The new id of a sound the archive carried, a built-in id unchanged, anything else "".
    static std::string remappedSoundID(const std::string& id, const std::map<std::string, std::string>& map,
                                       const std::set<std::string>& builtInIDs);
    // A copy with every sound reference passed through f; everything else unchanged.
    static DeciderSettings remapSoundIDs(const DeciderSettings& settings,
                                         const std::function<std::string(const std::string&)>& f);

    // Writes the set, with the custom sounds it uses, as an archive at the destination, which is
    // replaced in one step; a failed export leaves it as it was. Main thread; blocks while the zip
    // tool runs.
    static std::optional<SoundSetExportFailure> exportSet(const SoundSet& set, const CustomSoundStore& store,
                                                          const std::string& destination);
    // Every sound id the settings refer to, in a fixed order; ids may repeat.
    static std::vector<std::string> referencedSoundIDs(const DeciderSettings& settings);
};

}  // namespace tappino
