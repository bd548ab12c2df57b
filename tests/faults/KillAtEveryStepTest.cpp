#include "app/library/CustomSoundFile.h"
#include "app/library/CustomSoundStore.h"
#include "app/library/DurableFiles.h"
#include "app/library/SoundImporter.h"
#include "app/library/SoundSetArchive.h"
#include "app/library/SoundSetStore.h"
#include "app/library/StoreCleanup.h"
#include "app/platform/linux/QSettingsDefaults.h"
#include "app/system/BackgroundWork.h"
#include "core/SystemRandomSource.h"
#include "library/LibraryTestSupport.h"
#include "library/SoundSetArchiveTestSupport.h"
#include "library/ZipBuilder.h"

#include "support/ChildEnvironment.h"
#include "ui/entry/AbruptExit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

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

// The first converted sound of an import waits here until the process ends: an exit() lands while
// the work runs.
struct HeldWorker {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
};
HeldWorker held;

void releaseHeldWorker() {
    const std::lock_guard lock(held.mutex);
    held.released = true;
    held.changed.notify_all();
}

AbruptExit* armedExit = nullptr;

// Starts an import (of sounds or of a set) and ends the process with exit() from the main thread,
// as Qt does when the X server goes away: while the first sound is converted ("running"), or once
// the work is done but its result not yet delivered ("done"). A settings value is left pending.
[[noreturn]] void exitDuringImport(Stores& stores, const std::string& kind, const std::string& when) {
    // Never destroyed: a static's destructor would run before the exit handler and disarm it. The
    // global pointer keeps it reachable, so the leak checker does not count it.
    armedExit = new AbruptExit({}, [&stores] { stores.defaults.setString("pending", "written at the end"); });
    if (when == "running") {
        setStepObserver([](std::string_view step) {
            if (step != "soundFile.inPlace")
                return;
            std::unique_lock lock(held.mutex);
            if (held.reached)
                return;
            held.reached = true;
            held.changed.notify_all();
            held.changed.wait(lock, [] { return held.released; });
        });
        // Registered after the hook, so run before it: the worker goes on once exit() has begun.
        std::atexit(releaseHeldWorker);
    }
    auto* context = new QObject;
    const auto failIfDelivered = [](auto&&) {
        std::printf("delivered\n");
        std::fflush(stdout);
    };
    if (kind == "sounds") {
        SoundImporter::importFiles({home() + "/in/a.wav", home() + "/in/b.wav"}, stores.sounds, context,
                                   failIfDelivered);
    } else {
        auto preview = SoundSetArchive::preview(home() + "/in/set.tappinoset");
        SoundSetArchive::importPreview(std::get<SoundSetPreview>(std::move(preview)), stores.sounds, context,
                                       failIfDelivered);
    }
    if (when == "running") {
        std::unique_lock lock(held.mutex);
        held.changed.wait(lock, [] { return held.reached; });
    } else {
        BackgroundWork::waitForDone();
    }
    std::printf("exiting\n");
    std::fflush(stdout);
    std::exit(1);
}

// One store operation, run in a child that TAPPINO_CRASH_AT kills at the named step.
TEST(FaultChild, Run) {
    if (!std::getenv("TAPPINO_FAULT_HOME"))
        GTEST_SKIP() << "only run as a child of the fault tests";
    const std::string op = std::getenv("TAPPINO_FAULT_OP");
    ::setenv("TMPDIR", (home() + "/tmp").c_str(), 1);
    Stores stores(home());
    if (op.starts_with("exit:")) {
        const auto kind = op.substr(5, op.find(':', 5) - 5);
        exitDuringImport(stores, kind, op.substr(op.rfind(':') + 1));
    }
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
    StoreCleanup::run(stores.sounds, stores.sounds.readCleanly(), StoreCleanup::Clock::now(),
                      std::chrono::seconds(0));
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

    // Runs the operation in a child, to its end or to the step it is killed at (none: no kill).
    void runChild(QProcess& child, const std::string& op, const std::string& crashAt) {
        QProcessEnvironment env = testing::childTestEnvironment();
        env.insert("TAPPINO_FAULT_HOME", QString::fromStdString(dir.path()));
        env.insert("TAPPINO_FAULT_OP", QString::fromStdString(op));
        if (!crashAt.empty())
            env.insert("TAPPINO_CRASH_AT", QString::fromStdString(crashAt));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        testing::endWithThisProcess(child);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FaultChild.Run")});
        EXPECT_TRUE(child.waitForFinished(120000));
    }

    // Runs the operation in a child killed at `step`; true when the step was reached.
    bool runKilledAt(const std::string& op, const std::string& step) {
        QProcess child;
        runChild(child, op, step);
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

// An exit() from under the event loop (Qt's answer to a lost X server) during an import: the running
// work finishes, its result, which nobody receives, takes its files away, and what was pending is
// written. The next start sees the import not at all and nothing unlisted, without waiting out the
// grace period of the start-up clean-up.
TEST_F(KillAtEveryStepTest, AnExitFromUnderTheEventLoopRollsTheImportBackAndSavesWhatWasPending) {
    for (const std::string op :
         {"exit:sounds:running", "exit:sounds:done", "exit:set:running", "exit:set:done"}) {
        prepare();
        QProcess child;
        runChild(child, op, {});
        const std::string out = child.readAllStandardOutput().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << op;
        EXPECT_EQ(child.exitCode(), 1) << op;
        EXPECT_NE(out.find("exiting"), std::string::npos) << op << ": " << out;
        EXPECT_EQ(out.find("delivered"), std::string::npos) << op;
        {
            QSettingsDefaults stored(QString::fromStdString(dir.path() + "/config/s.conf"));
            EXPECT_EQ(stored.string("pending"), "written at the end") << op;
        }
        std::vector<std::string> unlisted;
        {
            Stores stores(dir.path());
            for (const auto& entry : fs::directory_iterator(dir / "Sounds")) {
                const std::string name = entry.path().filename().string();
                if (std::none_of(stores.sounds.library.sounds.begin(), stores.sounds.library.sounds.end(),
                                 [&](const CustomSound& s) { return s.fileName() == name; }))
                    unlisted.push_back(name);
            }
        }
        EXPECT_TRUE(unlisted.empty()) << op << ": " << ::testing::PrintToString(unlisted);
        const Seen seen = nextStart(dir.path());
        EXPECT_EQ(seen.sounds, 2u) << op;
        EXPECT_EQ(seen.sets, 1u) << op;
        EXPECT_TRUE(seen.debris.empty()) << op << ": " << ::testing::PrintToString(seen.debris);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
    }
}

}  // namespace
}  // namespace tappino
