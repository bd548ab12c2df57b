#pragma once

#include "core/CustomSound.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace tappino {

class CustomSoundStore;

// Turns audio files into custom sound files: mono, 44,100 Hz, 32-bit float CAF, at most 2.0 s.
// Never fails as a whole: every unusable input is reported with its name and a fixed reason.
class SoundImporter {
  public:
    struct ConvertedSound {
        std::string uuid;  // lower-case canonical text
        std::string name;
        std::string fileName;
        double duration = 0.0;
        bool trimmed = false;
    };
    struct Skipped {
        std::string file;
        std::string reason;
        friend bool operator==(const Skipped&, const Skipped&) = default;
    };
    struct ConvertBatch {
        std::vector<ConvertedSound> converted;
        std::vector<Skipped> skipped;
        // The last error that was the sounds folder's fault (full, not writable); 0 when none.
        int folderError = 0;
    };
    struct FileResult {
        bool trimmed = false;
        double duration = 0.0;
        // Why the converted file could not be written; 0 when it was, or the source was the fault.
        int writeError = 0;
    };

    struct ImportResult {
        std::vector<CustomSound> added;
        std::vector<Skipped> skipped;
        std::vector<std::string> trimmed;  // names of added sounds whose source was cut
    };

    static constexpr int sampleRate = 44100;
    static constexpr std::size_t maxFrames = 88200;
    static constexpr std::size_t converterCapacity = 92296;
    static constexpr std::size_t fadeFrames = 220;

    static const std::string& defaultSoundName();
    static const std::string& unsupportedReason();
    static const std::string& unreadableReason();
    static std::string noFilesReason();
    // "保存先のフォルダに空きがありません" or "...に書き込めません": the sounds folder's fault, not the
    // file's; nothing for an error that says nothing about the folder.
    static std::optional<std::string> folderReason(int error);
    static bool isAcceptedExtension(const std::string& path);

    // Converts on a background thread, then adds the sounds to the store's library on the thread of
    // `context` (the main thread) and calls `done` there. Nothing is called once `context` is gone.
    static void importFiles(std::vector<std::string> inputs, CustomSoundStore& store, QObject* context,
                            std::function<void(ImportResult)> done);
    // Makes a record for each converted file, adds it to the library and saves when anything was added.
    static ImportResult addToLibrary(const std::vector<ConvertedSound>& converted,
                                     std::vector<Skipped> skipped, CustomSoundStore& store);

    static ConvertBatch convert(const std::vector<std::string>& inputs, const std::string& folder);
    static std::vector<std::string> audioFiles(const std::string& location);
    static void processFile(const std::string& file, const std::string& folder, ConvertBatch& batch);
    // Decodes, converts and writes one file; false when it cannot be read, converted or written.
    static bool convertFile(const std::string& source, const std::string& destination, FileResult& result);
    // The name a sound takes from its file: the file name without extension, trimmed.
    static std::string nameFromFileName(const std::string& path);
};

}  // namespace tappino
