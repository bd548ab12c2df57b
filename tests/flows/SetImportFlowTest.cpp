/*
 * Runs the sound-set import and save flows against a model built by the archive fixture, with
 * ScriptedDialogs answering from queued answers and recording every alert and prompt. Each import
 * test hands an archive or a broken file to importSoundSetFile, waits for its end callback, then
 * checks the recorded texts, buttons and styles, the sets added, and that no work folder remains.
 * Optional onAlert hooks act while the confirmation is open to force a busy, failed or quit
 * ending. The save test covers the name prompt; the last test covers the song-file alert and
 * secondsText rounding.
 */
#include "support/ArchiveFixture.h"
#include "support/ScriptedDialogs.h"

#include "app/labels/NumberText.h"
#include "app/library/ArchiveReader.h"
#include "core/BuiltInSoundSets.h"
#include "ui/flows/SetFlows.h"

#include <filesystem>

namespace tappino::test {
namespace {

namespace fs = std::filesystem;

const QString noProgram = QStringLiteral("中身は設定と音だけで、プログラムは含まれません。");

class SetImportFlowTest : public ArchiveFixture {
  protected:
    // Runs the flow to its end.
    void importFile(const std::string& path) {
        // Set by the flow's end callback; waitFor holds the test until then.
        std::optional<bool> ended;
        importSoundSetFile(QString::fromStdString(path), *model, dialogs, [&] { ended = true; });
        waitFor(ended);
    }
    // Removes one sound file from the archive's work folder, as a disk problem would.
    void breakWorkFolder() {
        // Deletes the first .wav found under the fixture's temporary folder and stops, so the
        // import is left with a missing sound; finding none fails the test.
        for (const auto& entry : fs::recursive_directory_iterator(tmp.path())) {
            if (entry.path().extension() == ".wav") {
                fs::remove(entry.path());
                return;
            }
        }
        ADD_FAILURE() << "no work folder";
    }
    // The list is expected to include every built-in set, so subtracting their count leaves the
    // sets the test imported or saved.
    std::size_t userSets() const { return model->sets().list().size() - BuiltInSoundSets::all().size(); }

    ScriptedDialogs dialogs;
};

TEST_F(SetImportFlowTest, ConfirmedImportAsksToSwitchAndSwitchesOnRequest) {
    make();
    const DeciderSettings before = model->settings().current();
    struct Case {
        const char* name;
        int completionAnswer;
        bool applied;
    };
    // Answer 0 confirms the import; at completion 0 switches to the new set and 1 only closes.
    for (const Case& c : {Case{"このセットにする", 0, true}, Case{"閉じる", 1, false}}) {
        dialogs = ScriptedDialogs();
        dialogs.alertAnswers = {0, c.completionAnswer};
        // Restores the starting settings, so each case judges the switch from the same point.
        model->settings().set(before);
        importFile(archive("旅.tappinoset", "旅の音", {0.5, 1.5}));

        ASSERT_EQ(dialogs.alerts.size(), 2u) << c.name;
        EXPECT_EQ(dialogs.activations, 1);
        EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("音のセット「旅の音」を取り込みますか？"));
        // 2.0 秒 is the sum of the two sound lengths, 0.5 + 1.5.
        EXPECT_EQ(dialogs.alerts[0].informativeText, QStringLiteral("音 2 個・合計 2.0 秒\n\n") + noProgram);
        EXPECT_EQ(dialogs.buttonTexts(0), (QStringList{"取り込む", "キャンセル"}));
        EXPECT_EQ(dialogs.alerts[1].message, QStringLiteral("「旅の音」を取り込みました"));
        EXPECT_EQ(dialogs.alerts[1].informativeText,
                  QStringLiteral("メニューの「音のセット」から切り替えられます。"));
        EXPECT_EQ(dialogs.buttonTexts(1), (QStringList{"このセットにする", "閉じる"}));
        // The program's own alerts, not warnings.
        EXPECT_EQ(dialogs.alerts[0].style, AlertRequest::Style::informational);
        EXPECT_EQ(dialogs.alerts[1].style, AlertRequest::Style::informational);

        const SoundSet& set = model->sets().list().back();
        EXPECT_EQ(set.name(), "旅の音") << c.name;
        EXPECT_EQ(model->sets().isActive(set.id()), c.applied) << c.name;
        EXPECT_EQ(model->settings().current().englishVolume == 0.45, c.applied) << c.name;
        EXPECT_EQ(model->sets().lastAppliedID() == set.id(), c.applied) << c.name;
        EXPECT_TRUE(noWorkFolderLeft()) << c.name;
    }
    // Two imports of a two-sound set into the same model.
    EXPECT_EQ(userSets(), 2u);
    EXPECT_EQ(model->sounds().list().size(), 4u);
}

TEST_F(SetImportFlowTest, EveryOtherWayOutShowsItsAlertAndLeavesNoWorkFolder) {
    struct Case {
        const char* name;
        std::function<std::string()> file;
        std::deque<int> answers;
        std::function<void(const AlertRequest&)> duringAlert;
        std::optional<QString> failure;  // the failure alert's informative text
        std::size_t alerts;
    };
    // While the confirmation is up, starts an unrelated sounds import, so the confirmed import
    // finds the model busy.
    const auto busyDuringConfirmation = [this](const AlertRequest& a) {
        if (a.message.startsWith(QStringLiteral("音のセット")))
            model->imports().importSounds({wav("late.wav", 0.3)}, [](auto) {});
    };
    // Removes a sound from the work folder while the confirmation is up, so the import fails
    // midway.
    const auto brokenDuringConfirmation = [this](const AlertRequest& a) {
        if (a.message.startsWith(QStringLiteral("音のセット")))
            breakWorkFolder();
    };
    // Failures found before confirmation end after one alert; failures after it add a second;
    // cancelled and quit cases show only the confirmation.
    const Case cases[] = {
        {"not an archive",
         [this] { return wav("bad.tappinoset", 0.1); },
         {},
         nullptr,
         SoundSetImportError::unreadableArchive().message().c_str(),
         1},
        {"preview refused while sounds are imported",
         [this] {
             model->imports().importSounds({wav("early.wav", 0.3)}, [](auto) {});
             return archive("a.tappinoset", "a", {0.2});
         },
         {},
         nullptr,
         SoundSetImportError::busy().message().c_str(),
         1},
        {"confirmation cancelled",
         [this] { return archive("a.tappinoset", "a", {0.2}); },
         {1},
         nullptr,
         std::nullopt,
         1},
        {"import refused: another started meanwhile",
         [this] { return archive("a.tappinoset", "a", {0.2}); },
         {0},
         busyDuringConfirmation,
         SoundSetImportError::busy().message().c_str(),
         2},
        {"import fails while converting",
         [this] {
             return archive("a.tappinoset", "a", {0.2, 0.2});
         },
         {0},
         brokenDuringConfirmation,
         SoundSetImportError::importFailed().message().c_str(),
         2},
        {"quit while the confirmation is open",
         [this] { return archive("a.tappinoset", "a", {0.2}); },
         {0},
         [this](const AlertRequest&) { dialogs.closeForQuit(); },
         std::nullopt,
         1},
    };
    for (const Case& c : cases) {
        make();
        dialogs = ScriptedDialogs();
        dialogs.alertAnswers = c.answers;
        if (c.duringAlert)
            dialogs.onAlert = c.duringAlert;
        const std::string path = c.file();
        importFile(path);
        // Sound imports started by the busy cases may still run; waiting up to 120 s lets them
        // finish before counts and folders are checked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->imports().isImporting(); }, 120000)) << c.name;

        ASSERT_EQ(dialogs.alerts.size(), c.alerts) << c.name;
        if (c.failure) {
            const AlertRequest& alert = dialogs.alerts.back();
            // The failure title quotes the file name, e.g. 「a.tappinoset」を取り込めませんでした.
            EXPECT_EQ(alert.message, "「" + QString::fromStdString(fs::path(path).filename().string()) +
                                         "」を取り込めませんでした")
                << c.name;
            EXPECT_EQ(alert.informativeText, *c.failure) << c.name;
            EXPECT_EQ(dialogs.buttonTexts(c.alerts - 1), QStringList{"OK"}) << c.name;
            EXPECT_EQ(alert.style, AlertRequest::Style::warning) << c.name;
        }
        EXPECT_EQ(userSets(), 0u) << c.name;
        EXPECT_TRUE(noWorkFolderLeft()) << c.name;
        // Dropping the model before deleting its folder lets the next make() start from nothing.
        model.reset();
        fs::remove_all(folder.path().toStdString());
    }
}

TEST_F(SetImportFlowTest, SaveDialogProposesTheDefaultNameAndSavesOnlyWhenAccepted) {
    make();
    struct Case {
        std::optional<QString> answer;
        std::optional<std::string> saved;
    };
    // A blank answer falls back to the proposed name, markup is kept literally, and a cancelled
    // prompt saves nothing.
    const Case cases[] = {{"自分のセット", "自分のセット"},
                          {"  ", "自分のセット"},
                          {"夜 & <b>", "夜 & <b>"},
                          {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        dialogs = ScriptedDialogs();
        dialogs.promptAnswers = {c.answer};
        const std::size_t before = userSets();
        runSaveSetDialog(*model, dialogs);
        ASSERT_EQ(dialogs.prompts.size(), 1u);
        const TextPromptRequest& prompt = dialogs.prompts[0];
        EXPECT_EQ(prompt.message, QStringLiteral("今の設定をセットとして保存"));
        EXPECT_EQ(prompt.informativeText, QStringLiteral("セットの名前を入れてください。"));
        EXPECT_EQ(prompt.initialText, QStringLiteral("自分のセット"));
        EXPECT_EQ(prompt.acceptText, QStringLiteral("保存"));
        EXPECT_EQ(prompt.cancelText, QStringLiteral("キャンセル"));
        EXPECT_EQ(prompt.fieldWidth, 240);
        EXPECT_EQ(dialogs.activations, 1);
        // Exactly one new set per accepted prompt, none for a cancelled one.
        EXPECT_EQ(userSets(), before + (c.saved ? 1 : 0));
        if (c.saved) {
            EXPECT_EQ(model->sets().list().back().name(), *c.saved);
            EXPECT_TRUE(model->sets().isActive(model->sets().list().back().id()));
        }
    }
}

TEST_F(SetImportFlowTest, SongFilesAlertAndDurationTexts) {
    showSongFilesAlert(dialogs);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].style, AlertRequest::Style::informational);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Tappino では曲ファイルを開けません"));
    EXPECT_EQ(dialogs.buttonTexts(0), QStringList{"OK"});
    EXPECT_EQ(dialogs.activations, 1);

    const std::pair<double, const char*> totals[] = {
        {2.0, "2.0 秒"}, {0.25, "0.2 秒"}, {2.96, "3.0 秒"}, {0.0, "0.0 秒"}, {123.45, "123.5 秒"}};
    for (const auto& [value, text] : totals)
        EXPECT_EQ(secondsText(value), QString::fromUtf8(text)) << value;
}

}  // namespace
}  // namespace tappino::test
