/*
 * Turns archive read failures and import or export errors into the texts shown to the user. All
 * texts are looked up under the "SoundSetArchive" translation context when they are asked for, not
 * when the error is made. Rejections get one text per rejection case, with the limits written into
 * the text. Errors the folder is to blame for are told apart by folderCauseOf; any other error
 * either fails the whole import or, for an export, keeps the system's description.
 * SoundSetImportError keeps a folder's path in the same field as a sound's name.
 */
#include "app/library/SoundSetArchiveErrors.h"

#include "app/library/ArchiveReader.h"
#include "app/library/DurableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstring>

namespace tappino {

namespace {

std::string tr(const char* text) {
    return QCoreApplication::translate("SoundSetArchive", text).toStdString();
}

// A text with one inserted name: the format key holds "%@" where the name goes.
std::string trWithName(const char* format, const std::string& name) {
    // The translated format is looked up first, then every "%@" in it is replaced. A name that
    // itself contains "%@" is therefore left as it is.
    QString text = QCoreApplication::translate("SoundSetArchive", format);
    text.replace(QStringLiteral("%@"), QString::fromStdString(name));
    return text.toStdString();
}

std::string rejectionMessage(const ArchiveRejection& r) {
    switch (r.rejectionCase()) {
        case ArchiveRejection::Case::disallowedPath:
            return tr("音以外のファイルが入っているため取り込めません。");
        case ArchiveRejection::Case::symlink:
            return tr("別の場所を指すリンクが入っているため取り込めません。");
        case ArchiveRejection::Case::tooLarge:
            return tr("大きすぎるファイルが入っているため取り込めません（音は 1 個 10 MB まで）。");
        case ArchiveRejection::Case::manifestReferencesMissingFile:
            return tr("設定が指している音のファイルが入っていないため取り込めません。");
        case ArchiveRejection::Case::unsupportedFormatVersion:
            return tr("このバージョンでは読めない形式のため取り込めません。");
        case ArchiveRejection::Case::missingManifest:
            return tr("セットの設定（manifest.json）が入っていないため取り込めません。");
        case ArchiveRejection::Case::tooManySounds:
            return tr("音の数が多すぎるため取り込めません（200 個まで）。");
        case ArchiveRejection::Case::totalTooLarge:
            return tr("全体が大きすぎるため取り込めません（合計 100 MB まで）。");
    }
    // Reached only for a case value outside the enum; it gives an empty text.
    return {};
}

}  // namespace

SoundSetImportError SoundSetImportError::fromReadError(const ArchiveReadError& error) {
    switch (error.kind) {
        case ArchiveReadError::Case::rejected:
            // A rejection with no details attached is shown as an archive that cannot be read, not
            // as an empty rejection message.
            if (error.rejection)
                return rejected(*error.rejection);
            return unreadableArchive();
        case ArchiveReadError::Case::notAFile:
            return notAFile();
        case ArchiveReadError::Case::unreadableArchive:
            return unreadableArchive();
        case ArchiveReadError::Case::contentMismatch:
            return contentMismatch();
        case ArchiveReadError::Case::workDirectoryFailed:
            // Failing to make the work folder blames the system temporary folder. Through
            // folderProblem, an error that is neither "full" nor "not writable" becomes
            // importFailed.
            return folderProblem(error.error, QDir::tempPath().toStdString());
    }
    return unreadableArchive();
}

SoundSetImportError SoundSetImportError::folderProblem(int error, const std::string& folder) {
    const auto cause = folderCauseOf(error);
    if (!cause)
        return importFailed();
    // The folder path goes into the name field; message() reads it back for the two folder cases,
    // and soundName() returns it.
    return {*cause == FolderProblem::Cause::full ? Case::folderFull : Case::folderNotWritable, std::nullopt,
            folder};
}

std::string SoundSetImportError::message() const {
    switch (m_case) {
        case Case::rejected:
            return m_rejection ? rejectionMessage(*m_rejection) : std::string();
        case Case::unreadableSound:
            return trWithName("音のファイル「%@」を読めないため取り込めません。", m_soundName);
        case Case::notAFile:
            return tr("ファイルを開けないため取り込めません。");
        case Case::unreadableArchive:
            return tr("zip として読めないため取り込めません。");
        case Case::contentMismatch:
            return tr("中身が一覧と食い違っているため取り込めません。");
        case Case::unreadableManifest:
            return tr("セットの設定を読めないため取り込めません。");
        case Case::importFailed:
            return tr("音の取り込みに失敗したため、何も取り込みませんでした。");
        case Case::busy:
            return tr("ほかの取り込みの最中です。終わってからもう一度お試しください。");
        case Case::folderFull:
            // The stored path is passed through displayFolder before it goes into the text, not
            // shown raw.
            return trWithName("フォルダ「%@」に空きがないため取り込めません。", displayFolder(m_soundName));
        case Case::folderNotWritable:
            return trWithName("フォルダ「%@」に書き込めないため取り込めません。", displayFolder(m_soundName));
    }
    return {};
}

std::string SoundSetExportError::errorDescription() const {
    switch (m_case) {
        case Case::soundFileMissing:
            return trWithName("音「%@」のファイルが見つかりません。", m_soundName);
        case Case::setNotFound:
            return tr("セットが見つかりません。");
        case Case::zipFailed:
            return tr("書き出しに失敗しました。");
    }
    return {};
}

PlatformFileError PlatformFileError::fromError(int error, const std::string& folder) {
    if (const auto cause = folderCauseOf(error)) {
        const QString name = QString::fromStdString(displayFolder(folder));
        QString text = *cause == FolderProblem::Cause::full
                           ? QCoreApplication::translate("SoundSetArchive",
                                                         "フォルダ「%1」に空きがないため書き出せません。")
                           : QCoreApplication::translate("SoundSetArchive",
                                                         "フォルダ「%1」に書き込めないため書き出せません。");
        // replace changes every "%1" in one step, without arg's numbering, so a folder name
        // holding "%1" or "%2" stays as it is.
        return PlatformFileError{text.replace(QStringLiteral("%1"), name).toStdString()};
    }
    // Any other error keeps the C library's description, which is not translated here.
    return PlatformFileError{std::strerror(error)};
}

std::string exportFailureDescription(const SoundSetExportFailure& failure) {
    if (const auto* own = std::get_if<SoundSetExportError>(&failure))
        return own->errorDescription();
    // Any failure that is not the set's own error must be a PlatformFileError, the only other
    // alternative of the variant.
    return std::get<PlatformFileError>(failure).description;
}

}  // namespace tappino
