/*
 * Drives the sound-set import and the other set dialogs, each step through Dialogs.
 * importSoundSetFile asks the model for a preview of the archive and gets it in a callback. On
 * success it asks whether to import, then hands the preview to the model's import, which also
 * answers in a callback. The success report or the failure alert follows. In the code shown, every
 * way through ends by calling done once, if one was given. The work folder is removed where this
 * code knows nothing else will use it.
 */
#include "ui/flows/SetFlows.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "app/labels/NumberText.h"
#include "app/library/ArchiveReader.h"
#include "app/model/AppModel.h"
#include "ui/dialogs/Dialogs.h"

#include <QFileInfo>

namespace tappino {

namespace {

// Builds a non-destructive button whose label goes through L; isCancel marks the button the dialog
// treats as cancel.
AlertRequest::Button button(const char* text, bool isCancel = false) {
    return {.text = L(text), .isCancel = isCancel, .isDestructive = false};
}

// The question and the report are the program's own alerts, not warnings.
bool confirmImport(Dialogs& dialogs, const SoundSetPreview& preview) {
    AlertRequest request;
    request.style = AlertRequest::Style::informational;
    request.message = L("音のセット「") + QString::fromStdString(preview.name) + L("」を取り込みますか？");
    // With 12 sounds the detail reads "音 12 個・合計 ", then the secondsText of the total, then a
    // blank line and the note that the set holds no program.
    request.informativeText = L("音 ") + QString::number(preview.soundCount) + L(" 個・合計 ") +
                              secondsText(preview.totalSeconds) + QStringLiteral("\n\n") +
                              L("中身は設定と音だけで、プログラムは含まれません。");
    request.buttons = {button("取り込む"), button("キャンセル", true)};
    // Index 0 is the import button, so only that choice returns true; any other index counts as
    // no.
    return dialogs.alert(request) == 0;
}

void reportImported(AppModel& model, Dialogs& dialogs, const SoundSet& set) {
    AlertRequest request;
    request.style = AlertRequest::Style::informational;
    request.message = L("「") + soundSetDisplayName(set) + L("」を取り込みました");
    request.informativeText = L("メニューの「音のセット」から切り替えられます。");
    request.buttons = {button("このセットにする"), button("閉じる", true)};
    // The first button switches to the newly imported set at once, by its id.
    if (dialogs.alert(request) == 0)
        model.sets().apply(set.id());
}

void importPreview(SoundSetPreview preview, const QString& fileName, AppModel& model, Dialogs& dialogs,
                   const std::function<void()>& done) {
    // The folder path is copied first because preview is moved into the import call and cannot be
    // read after that.
    const std::string workDirectory = preview.workDirectory;
    // model and dialogs are captured by reference, so both must still exist when the import
    // answers; fileName, the folder path and done are copied into the callback.
    model.imports().importSetArchive(std::move(preview), [&model, &dialogs, fileName, workDirectory,
                                                          done](SoundSetArchive::ImportResult r) {
        if (const auto* set = std::get_if<SoundSet>(&r)) {
            reportImported(model, dialogs, *set);
        } else {
            const auto& error = std::get<SoundSetImportError>(r);
            // Refused before it started: the folder is still here.
            if (error.errorCase() == SoundSetImportError::Case::busy)
                ArchiveReader::removeWorkDirectory(workDirectory);
            showImportFailedAlert(dialogs, QString::fromStdString(error.message()), fileName);
        }
        // done runs only after the report or the failure alert, on success and failure alike.
        if (done)
            done();
    });
}

}  // namespace

void importSoundSetFile(const QString& path, AppModel& model, Dialogs& dialogs, std::function<void()> done) {
    // Brings the program forward before any alert of this flow appears.
    dialogs.activateApp();
    const QString fileName = QFileInfo(path).fileName();
    // The preview answers in this callback, so the function returns before any dialog is shown.
    model.imports().previewSetArchive(
        path.toStdString(),
        [&model, &dialogs, fileName, done = std::move(done)](SoundSetArchive::PreviewResult r) {
            if (const auto* error = std::get_if<SoundSetImportError>(&r)) {
                showImportFailedAlert(dialogs, QString::fromStdString(error->message()), fileName);
            } else {
                auto& preview = std::get<SoundSetPreview>(r);
                if (confirmImport(dialogs, preview)) {
                    // From here the import callback calls done, so this branch returns early and
                    // done is not called twice.
                    importPreview(std::move(preview), fileName, model, dialogs, done);
                    return;
                }
                // Declined: nothing else will use the preview's work folder, so it is removed
                // here.
                ArchiveReader::removeWorkDirectory(preview.workDirectory);
            }
            // Reached after a preview error or a declined import.
            if (done)
                done();
        });
}

void runSaveSetDialog(AppModel& model, Dialogs& dialogs) {
    dialogs.activateApp();
    TextPromptRequest request;
    request.message = L("今の設定をセットとして保存");
    request.informativeText = L("セットの名前を入れてください。");
    request.initialText = QString::fromStdString(SoundSetStore::defaultSetName());
    request.acceptText = L("保存");
    request.cancelText = L("キャンセル");
    request.fieldWidth = 240;
    // Nothing is saved when promptText yields no value.
    if (const auto name = dialogs.promptText(request))
        model.sets().saveCurrent(name->toStdString());
}

void showSongFilesAlert(Dialogs& dialogs) {
    dialogs.activateApp();
    AlertRequest request;
    request.style = AlertRequest::Style::informational;
    request.message = L("Tappino では曲ファイルを開けません");
    request.buttons = {button("OK", true)};
    dialogs.alert(request);
}

// Unlike the other alerts this one is a warning; it names the file and shows the error text as
// detail. It does not bring the app forward itself, as the import flow already did.
void showImportFailedAlert(Dialogs& dialogs, const QString& message, const QString& fileName) {
    AlertRequest request;
    request.style = AlertRequest::Style::warning;
    request.message = L("「") + fileName + L("」を取り込めませんでした");
    request.informativeText = message;
    request.buttons = {button("OK", true)};
    dialogs.alert(request);
}

}  // namespace tappino
