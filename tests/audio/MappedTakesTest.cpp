// Built-in takes are mapped from their files, not read: a take becomes part of the process only when it
// is played, and a file that does not hold what its header claims is read as far as it goes.
#include <QFile>

#include <fstream>
#include <sstream>
#include <string>

#include "app/audio/SoundFileReader.h"
#include "audio/PlayerFixture.h"

namespace tappino {
namespace {

// Kilobytes of the process's mapping that holds address resident in memory, from /proc/self/smaps.
long residentKilobytesAround(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

TEST_F(PlayerTest, ATakeBecomesResidentOnlyWhenPlayed) {
    writeSoundFile(path("click.wav"), std::vector<float>(200'000, 0.5f));
    auto player = makePlayer();
    const SampleBuffer take = player->builtInTakes().at("click").front();
    ASSERT_EQ(take->size(), 200'000u);
    EXPECT_EQ(residentKilobytesAround(take->samples()), 0) << "loaded without reading the samples";

    player->play("click", 1.0, 0.0);
    EXPECT_FLOAT_EQ(levelAt(100, 44100), 0.5f);
    EXPECT_GT(residentKilobytesAround(take->samples()), 150) << "what was played is in memory";

    // The mapping holds the file's contents even when the file goes away.
    QFile::remove(QString::fromStdString(path("click.wav")));
    player->play("click", 1.0, 0.0);
    EXPECT_FLOAT_EQ(levelAt(199'000, 200'000), 0.5f);
}

TEST_F(PlayerTest, ATakeShorterThanItsHeaderClaimsPlaysWhatItHolds) {
    writeSoundFile(path("click.wav"), std::vector<float>(1000, 0.5f));
    {
        QFile file(QString::fromStdString(path("click.wav")));
        ASSERT_TRUE(file.resize(file.size() - 400 * 4));
    }
    const auto result = SoundFileReader::readWhole(path("click.wav"));
    if (result.buffer) {
        EXPECT_LE(result.buffer->size(), 600u);
        EXPECT_FLOAT_EQ((*result.buffer)[result.buffer->size() - 1], 0.5f);
    }
    auto player = makePlayer();
    player->play("click", 1.0, 0.0);
    EXPECT_LE(soundingLength(m_output->render(2000)), 600u);
}

}  // namespace
}  // namespace tappino
