#pragma once

#include "library/LibraryTestSupport.h"
#include "library/SoundSetArchiveTestSupport.h"
#include "library/ZipBuilder.h"
#include "support/ModelFixture.h"

#include <QThreadPool>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tappino::test {

// The model over fakes with real stores, real archives made at test time and a private temporary
// folder (TMPDIR), so that a work folder left behind is visible.
class ArchiveFixture : public ModelFixture {
  protected:
    void SetUp() override {
        if (const char* t = std::getenv("TMPDIR"))
            m_savedTmp = t;
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
    }
    void TearDown() override {
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        if (m_savedTmp.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", m_savedTmp.c_str(), 1);
        }
    }

    bool noWorkFolderLeft() const { return std::filesystem::is_empty(tmp.path()); }

    // Files given to the imports, beside the custom-sound folder.
    std::string file(const std::string& name) const { return inputs.path() + "/" + name; }

    std::string wav(const std::string& name, double seconds) {
        const std::string path = file(name);
        testing::writeWav(path, testing::sine(static_cast<int>(seconds * 44100), 44100, 440.0), 44100, 1);
        return path;
    }

    // An archive named `setName` with one sound per length; the English sound is the first of them.
    std::string archive(const std::string& fileName, const std::string& setName,
                        const std::vector<double>& seconds) {
        DeciderSettings settings;
        settings.englishVolume = 0.45;
        nlohmann::json sounds = nlohmann::json::array();
        testing::ZipBuilder zip;
        zip.folder("sounds/");
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            const std::string id = "custom:old-" + std::to_string(i);
            const std::string member = "sounds/" + std::to_string(i) + ".wav";
            if (i == 0)
                settings.englishSound = id;
            sounds.push_back(testing::manifestSound(id, "sound " + std::to_string(i), member));
            zip.file(member, testing::readBytes(wav("scratch.wav", seconds[i])));
        }
        zip.file("manifest.json", testing::manifestJson(setName, settings, sounds).dump());
        const std::string path = file(fileName);
        zip.write(path);
        return path;
    }

    // Runs the event loop until the slot holds a value.
    template <typename T>
    T waitFor(std::optional<T>& slot) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return slot.has_value(); }, 30000));
        return slot.value();
    }

    testing::TempDir tmp;
    testing::TempDir inputs;

  private:
    std::string m_savedTmp;
};

}  // namespace tappino::test
