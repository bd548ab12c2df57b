#include "app/library/CustomSoundFile.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/library/SoundImporter.h"
#include "app/library/SoundSetArchive.h"
#include "app/library/SoundSetStore.h"
#include "app/library/StoreCleanup.h"
#include "app/platform/linux/QSettingsDefaults.h"
#include "core/SystemRandomSource.h"
#include "library/LibraryTestSupport.h"
#include "library/SoundSetArchiveTestSupport.h"
#include "library/ZipBuilder.h"

#include "support/ChildEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tappino {
namespace {

namespace fs = std::filesystem;

// The program's stores over one folder: the settings file, the sounds folder and a temporary folder.
struct Stores {
    explicit Stores(const std::string& home)
        : defaults(QString::fromStdString(home + "/config/s.conf")),
          sounds(defaults, home + "/Sounds"),
          sets(defaults) {}
    QSettingsDefaults defaults;
    CustomSoundStore sounds;
    SoundSetStore sets;
};

std::string home() {
    return std::getenv("TAPPINO_FAULT_HOME");
}

// One store operation, run in a child that TAPPINO_CRASH_AT kills at the named step.
TEST(FaultChild, Run) {
    if (!std::getenv("TAPPINO_FAULT_HOME"))
        GTEST_SKIP() << "only run as a child of the fault tests";
    const std::string op = std::getenv("TAPPINO_FAULT_OP");
    ::setenv("TMPDIR", (home() + "/tmp").c_str(), 1);
    Stores stores(home());
    if (op == "importSounds") {
        const auto batch =
            SoundImporter::convert({home() + "/in/a.wav", home() + "/in/b.wav"}, stores.sounds.directory());
        SoundImporter::addToLibrary(batch.converted, batch.skipped, stores.sounds);
    } else if (op == "importSet") {
        auto preview = SoundSetArchive::preview(home() + "/in/set.tappinoset");
        ASSERT_TRUE(std::holds_alternative<SoundSetPreview>(preview));
        QObject context;
        QEventLoop loop;
        SoundSetArchive::importPreview(std::get<SoundSetPreview>(std::move(preview)), stores.sounds, &context,
                                       [&](SoundSetArchive::ImportResult result) {
                                           const auto& set = std::get<SoundSet>(result);
                                           stores.sets.add(set.name(), set.settings());
                                           loop.quit();
                                       });
        loop.exec();
    } else if (op == "deleteSound") {
        stores.sounds.remove(stores.sounds.library.sounds.front().id());
    } else if (op == "deleteSet") {
        stores.sets.remove(stores.sets.userSets().front().id());
    } else if (op == "export") {
        ASSERT_EQ(SoundSetArchive::exportSet(stores.sets.userSets().front(), stores.sounds,
                                             home() + "/out.tappinoset"),
                  std::nullopt);
    }
    std::printf("finished\n");
}

// What a start sees of the stores: the sound ids, the set names, and whether anything is left that
// no store lists.
struct Seen {
    std::size_t sounds = 0;
    std::size_t sets = 0;
    std::vector<std::string> debris;
};

Seen nextStart(const std::string& dir) {
    ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    Stores stores(dir);
    EXPECT_TRUE(stores.defaults.readCleanly());
    StoreCleanup::run(stores.sounds, stores.sounds.readCleanly(), std::chrono::seconds(0));
    Seen seen{stores.sounds.library.sounds.size(), stores.sets.userSets().size(), {}};
    for (const auto& sound : stores.sounds.library.sounds) {
        if (!stores.sounds.fileURL(sound))
            seen.debris.push_back("listed without its file: " + sound.fileName());
    }
    for (const std::string folder : {"/Sounds", "/config", "/tmp"}) {
        std::error_code ec;
        for (fs::directory_iterator it(dir + folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const bool listed =
                std::any_of(stores.sounds.library.sounds.begin(), stores.sounds.library.sounds.end(),
                            [&](const CustomSound& s) { return s.fileName() == name; });
            if (isTemporaryName(name) || (folder == "/Sounds" && !listed) ||
                (folder == "/tmp" && name.starts_with("tappino")))
                seen.debris.push_back(folder + "/" + name);
        }
    }
    return seen;
}

class KillAtEveryStepTest : public ::testing::Test {
  protected:
    // Two sounds with their files and one saved set that uses the first.
    void prepare() {
        for (const char* sub : {"config", "Sounds", "tmp", "in"})
            fs::create_directories(dir / sub);
        Stores stores(dir.path());
        SystemRandomSource random;
        for (int i = 0; i < 2; ++i) {
            const Uuid uuid = Uuid::random(random);
            ASSERT_TRUE(writeCustomSoundFile(dir / ("Sounds/" + uuid.lowerText() + ".caf"),
                                             testing::sine(4410, 44100, 440.0)));
            stores.sounds.library.upsert(CustomSound::make(CustomSound::makeID(uuid), "s" + std::to_string(i),
                                                           uuid.lowerText() + ".caf", 1.0, 0.1, 0));
        }
        ASSERT_TRUE(stores.sounds.save());
        DeciderSettings settings;
        settings.englishSound = stores.sounds.library.sounds.front().id();
        stores.sets.add("kept", settings);
        testing::writeWav(dir / "in/a.wav", testing::sine(4410, 44100, 440.0), 44100, 1);
        testing::writeWav(dir / "in/b.wav", testing::sine(4410, 44100, 660.0), 44100, 1);
        const testing::TempDir scratch;
        DeciderSettings archived;
        archived.englishSound = "custom:old-0";
        testing::ZipBuilder()
            .folder("sounds/")
            .file("sounds/0.wav", testing::wavBytes(scratch, 0.1))
            .file("sounds/1.wav", testing::wavBytes(scratch, 0.1))
            .file("manifest.json",
                  testing::manifestJson("archived", archived,
                                        {testing::manifestSound("custom:old-0", "zero", "sounds/0.wav"),
                                         testing::manifestSound("custom:old-1", "one", "sounds/1.wav")})
                      .dump())
            .write(dir / "in/set.tappinoset");
    }

    // Runs the operation in a child killed at `step`; true when the step was reached.
    bool runKilledAt(const std::string& op, const std::string& step) {
        QProcess child;
        QProcessEnvironment env = testing::childTestEnvironment();
        env.insert("TAPPINO_FAULT_HOME", QString::fromStdString(dir.path()));
        env.insert("TAPPINO_FAULT_OP", QString::fromStdString(op));
        env.insert("TAPPINO_CRASH_AT", QString::fromStdString(step));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FaultChild.Run")});
        EXPECT_TRUE(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput();
        if (child.exitStatus() == QProcess::CrashExit)
            return true;
        EXPECT_TRUE(out.contains("finished"))
            << out.toStdString() << child.readAllStandardError().toStdString();
        return false;
    }

    void TearDown() override {
        if (m_savedTmp)
            ::setenv("TMPDIR", m_savedTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    testing::TempDir dir;
    std::optional<std::string> m_savedTmp =
        std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
};

// Each operation killed at each of its steps: the next start sees it all done or not at all, with
// nothing left over that no store lists.
TEST_F(KillAtEveryStepTest, TheNextStartSeesEachOperationWholeOrNotAtAllAndNoDebris) {
    struct Case {
        std::string op;
        std::vector<std::string> steps;
        Seen before;
        Seen after;
    };
    const std::vector<std::string> writeSteps{"settings.beforeWrite", "atomicWrite.beforeRename",
                                              "settings.written"};
    std::vector<Case> cases{
        {"importSounds",
         {"soundFile.written", "soundFile.inPlace", "import.beforeStore", "settings.beforeWrite",
          "atomicWrite.beforeRename", "settings.written"},
         {2, 1, {}},
         {4, 1, {}}},
        {"importSet",
         {"soundFile.written", "soundFile.inPlace", "setImport.beforeStore", "settings.beforeWrite",
          "atomicWrite.beforeRename", "settings.written"},
         {2, 1, {}},
         {4, 2, {}}},
        {"deleteSound",
         {"settings.beforeWrite", "atomicWrite.beforeRename", "settings.written", "deleteSound.afterStore"},
         {2, 1, {}},
         {1, 1, {}}},
        {"deleteSet", writeSteps, {2, 1, {}}, {2, 0, {}}},
        {"export", {"replace.beforeRename"}, {2, 1, {}}, {2, 1, {}}},
    };
    for (const Case& c : cases) {
        for (const std::string& step : c.steps) {
            prepare();
            const bool reached = runKilledAt(c.op, step);
            EXPECT_TRUE(reached) << c.op << " never reached " << step;
            const Seen seen = nextStart(dir.path());
            EXPECT_TRUE(seen.debris.empty())
                << c.op << " killed at " << step << ": " << ::testing::PrintToString(seen.debris);
            const bool whole = seen.sounds == c.after.sounds && seen.sets == c.after.sets;
            const bool none = seen.sounds == c.before.sounds && seen.sets == c.before.sets;
            EXPECT_TRUE(whole || none) << c.op << " killed at " << step << ": " << seen.sounds << " sounds, "
                                       << seen.sets << " sets";
            // An export never leaves a half archive at its destination.
            if (fs::exists(dir / "out.tappinoset")) {
                EXPECT_EQ(testing::readFile(dir / "out.tappinoset").substr(0, 2), "PK");
            }
            // A fresh home for the next case.
            fs::remove_all(dir.path());
            fs::create_directories(dir.path());
        }
    }
}

}  // namespace
}  // namespace tappino
