/*
 * Converts dropped files and folders into custom sound files and adds them to the library.
 * importFiles runs convert on a background thread: it expands each input into files with
 * audioFiles, then processFile checks the extension and decoder and calls convertFile, which
 * decodes, resamples, cuts and writes one file. Results and skips collect in one ConvertBatch, and
 * the main thread passes it to addToLibrary. Reason texts are shared with SoundImportReport, which
 * tells unsupported files from other failures by comparing against unsupportedReason().
 */
#include "app/library/SoundImporter.h"

#include "app/library/AudioDecoder.h"
#include "app/library/CustomSoundFile.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/library/FileNames.h"
#include "app/library/WorkFolder.h"
#include "app/system/BackgroundWork.h"
#include "core/Lasting.h"
#include "core/UnicodeText.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace tappino {

namespace fs = std::filesystem;

namespace {

std::string importerText(const char* text) {
    return QCoreApplication::translate("SoundImporter", text).toStdString();
}

}  // namespace

const std::string& SoundImporter::defaultSoundName() {
    // Translated once, on the first call, and kept for the life of the program; a later change of
    // language does not reach it.
    static const std::string& text = lasting<std::string>(importerText("自分の音"));
    return text;
}

const std::string& SoundImporter::unsupportedReason() {
    static const std::string& text = lasting<std::string>(importerText("対応していない形式"));
    return text;
}

const std::string& SoundImporter::unreadableReason() {
    static const std::string& text = lasting<std::string>(importerText("読み込めませんでした"));
    return text;
}

// Unlike the reasons above, this is translated again on every call.
std::string SoundImporter::noFilesReason() {
    return importerText("音のファイルがありませんでした");
}

std::optional<std::string> SoundImporter::folderReason(int error) {
    const auto cause = folderCauseOf(error);
    if (!cause)
        return std::nullopt;
    if (*cause == FolderProblem::Cause::full)
        return importerText("保存先のフォルダに空きがありません");
    return importerText("保存先のフォルダに書き込めません");
}

bool SoundImporter::isAcceptedExtension(const std::string& path) {
    static const std::array<std::string, 6>& accepted =
        lasting(std::array<std::string, 6>{"wav", "aiff", "aif", "caf", "mp3", "m4a"});
    const std::string ext = lowerAsciiExtension(path);
    return std::find(accepted.begin(), accepted.end(), ext) != accepted.end();
}

std::string SoundImporter::nameFromFileName(const std::string& path) {
    // A file named "  .wav" or ".caf" trims to an empty stem and takes the default sound name
    // instead.
    const std::string name = UnicodeText::trimmed(stemOf(lastPathComponent(path)));
    return name.empty() ? defaultSoundName() : name;
}

SoundImporter::ConvertBatch SoundImporter::convert(const std::vector<std::string>& inputs,
                                                   const std::string& folder) {
    ConvertBatch batch;
    for (const auto& input : inputs) {
        for (const auto& file : audioFiles(input))
            processFile(file, folder, batch);
    }
    // An empty folder, or one holding only hidden files and links, gives neither results nor
    // skips. The user then still sees one entry, named after the first input. With no inputs at
    // all the batch stays empty.
    if (!inputs.empty() && batch.converted.empty() && batch.skipped.empty()) {
        batch.skipped.push_back({lastPathComponent(inputs.front()), noFilesReason()});
    }
    return batch;
}

std::vector<std::string> SoundImporter::audioFiles(const std::string& location) {
    std::error_code ec;
    // A plain file, or a path that does not exist, comes back as a one-item list so processFile
    // can report it. A link to a folder is listed like the folder itself: the link's own status is
    // not a folder, but the followed status is.
    if (!fs::is_directory(fs::symlink_status(location, ec)) && !fs::is_directory(location, ec)) {
        return {location};
    }
    std::vector<std::string> files;
    fs::directory_iterator it(location, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return {};
    // Any error while reading the folder drops the whole folder and returns nothing, even files
    // already found.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return {};
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        struct stat st {};
        // lstat does not follow links, so links inside a folder are skipped, as are subfolders:
        // only one level is read.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        files.push_back(it->path().string());
    }
    // Names compare as a file manager shows them: numbers by value, case as a minor difference.
    // The C locale collates byte-wise, so fall back to a real language for the natural order.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // In numeric mode "2.wav" sorts before "10.wav". The stable sort keeps the directory order for
    // names the collator counts as equal, such as ones that differ only in case.
    std::stable_sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) {
        return collator.compare(QString::fromStdString(lastPathComponent(a)),
                                QString::fromStdString(lastPathComponent(b))) < 0;
    });
    return files;
}

void SoundImporter::processFile(const std::string& file, const std::string& folder, ConvertBatch& batch) {
    const std::string label = lastPathComponent(file);
    if (!isAcceptedExtension(file)) {
        batch.skipped.push_back({label, unsupportedReason()});
        return;
    }
    // This open only tests that the file can be decoded; convertFile opens it again to read it.
    if (!AudioDecoder::open(file)) {
        // Without FFmpeg no file is readable; that is not the file's format.
        batch.skipped.push_back(
            {label, AudioDecoder::librariesAvailable() ? unsupportedReason() : unreadableReason()});
        return;
    }
    // Each sound gets a fresh id-based file name, so two sources with the same name never collide
    // in the sounds folder.
    const std::string uuid = newUuidText(false);
    const std::string fileName = uuid + ".caf";
    const std::string destination = (fs::path(folder) / fileName).string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        // Only errors the folder is to blame for are kept in folderError, and a later one
        // overwrites an earlier one. Any other error is reported as unreadable.
        if (folderCauseOf(ec.value()))
            batch.folderError = ec.value();
        batch.skipped.push_back({label, folderReason(ec.value()).value_or(unreadableReason())});
        return;
    }
    FileResult result;
    if (!convertFile(file, destination, result)) {
        // A failed decode leaves writeError at 0, which is reported as unreadable; only a write
        // error the folder is to blame for gets a folder reason.
        const auto reason = result.writeError != 0 ? folderReason(result.writeError) : std::nullopt;
        if (reason)
            batch.folderError = result.writeError;
        batch.skipped.push_back({label, reason.value_or(unreadableReason())});
        return;
    }
    batch.converted.push_back({uuid, nameFromFileName(file), fileName, result.duration, result.trimmed});
}

bool SoundImporter::convertFile(const std::string& source, const std::string& destination,
                                FileResult& result) {
    auto decoder = AudioDecoder::open(source);
    if (!decoder)
        return false;
    const int rate = decoder->sampleRate();
    // Decode a little more than 2.0 s: enough to know whether the source was longer, and no more.
    const auto readFrames = static_cast<std::int64_t>(std::ceil(2.1 * rate));
    auto mono = decoder->decodeMono(readFrames);
    if (!mono || mono->empty())
        return false;
    // The check uses the source rate before resampling. At 48,000 Hz, 100,800 decoded frames give
    // 2.1 s and mark the sound as trimmed; a source of exactly 96,000 frames gives 2.0 s and does
    // not.
    const bool longerThanTwoSeconds = static_cast<double>(mono->size()) / rate > 2.0;
    auto converted = AudioDecoder::resampleTo44100(*mono, rate, static_cast<std::int64_t>(converterCapacity));
    if (!converted || converted->empty())
        return false;
    std::vector<float>& samples = *converted;
    // maxFrames is 2.0 s at 44,100 Hz, so longer output is cut here.
    const std::size_t n = std::min(samples.size(), maxFrames);
    samples.resize(n);
    if (longerThanTwoSeconds) {
        const std::size_t k = std::min(n, fadeFrames);
        // The fade runs linearly from full level to silence over the last k frames. With k = 220
        // the divisor is 219: frame i = 0 keeps its level, and i = 219 becomes 0. With k = 1 the
        // max keeps the divisor at 1, and the single frame is silenced.
        const float denominator = static_cast<float>(std::max<std::size_t>(k - 1, 1));
        for (std::size_t i = 0; i < k; ++i) {
            samples[n - k + i] *= static_cast<float>(k - 1 - i) / denominator;
        }
    }
    cleanSamples(samples);
    if (!writeCustomSoundFile(destination, samples, &result.writeError))
        return false;
    result.trimmed = longerThanTwoSeconds;
    result.duration = static_cast<double>(n) / 44100.0;
    return true;
}

void SoundImporter::importFiles(std::vector<std::string> inputs, CustomSoundStore& store, QObject* context,
                                std::function<void(ImportResult)> done) {
    const std::string folder = store.directory();
    // The store and the callback belong to the main thread: finish there, or delete the converted
    // files that never made it into the library.
    BackgroundWork::run(
        context, [inputs = std::move(inputs), folder] { return convert(inputs, folder); },
        [&store, done = std::move(done)](ConvertBatch batch) {
            // The library and its save are touched only here, on the main thread, never from the
            // conversion.
            done(addToLibrary(batch.converted, std::move(batch.skipped), store));
        },
        [folder](const ConvertBatch& batch) {
            // Errors are collected in ec and ignored, so one file that cannot be removed does not
            // stop the others from being removed.
            std::error_code ec;
            for (const auto& c : batch.converted)
                fs::remove(fs::path(folder) / c.fileName, ec);
        });
}

SoundImporter::ImportResult SoundImporter::addToLibrary(const std::vector<ConvertedSound>& converted,
                                                        std::vector<Skipped> skipped,
                                                        CustomSoundStore& store) {
    ImportResult result;
    result.skipped = std::move(skipped);
    for (const auto& c : converted) {
        const auto uuid = Uuid::parse(c.uuid);
        // An id text that does not parse gives no record, no added entry and no trimmed entry; its
        // file is not removed here.
        if (!uuid)
            continue;
        CustomSound sound =
            CustomSound::make(CustomSound::makeID(*uuid), c.name, c.fileName, 1.0, c.duration, 0);
        store.library.upsert(sound);
        result.added.push_back(sound);
        if (c.trimmed)
            result.trimmed.push_back(c.name);
    }
    // The store is saved once per import and only when a sound was added; a batch made only of
    // skips writes nothing.
    if (!result.added.empty()) {
        crashPoint("import.beforeStore");
        store.save();
    }
    return result;
}

}  // namespace tappino
