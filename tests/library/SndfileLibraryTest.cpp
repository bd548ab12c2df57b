// libsndfile is loaded at run time: the library the program was built against loads, anything missing
// or of the wrong kind is refused, and without it every sound file fails as an unreadable one does.
#include "app/library/SndfileLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "LibraryTestSupport.h"
#include "app/audio/SoundFileReader.h"
#include "app/library/CustomSoundFile.h"

namespace tappino {
namespace {

using testing::TempDir;
using testing::writeWav;

TEST(SndfileLibrary, LoadsOnceAndRefusesAMissingOrForeignLibrary) {
    const SndfileLibrary* library = SndfileLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(SndfileLibrary::shared(), library) << "loaded once and kept";
    EXPECT_EQ(SndfileLibrary::load("libsndfile.so.1000"), nullptr);
    EXPECT_EQ(SndfileLibrary::load("libm.so.6"), nullptr);
}

// Restores the real library at the end of a test that pretends it is missing.
class WithoutSndfile : public ::testing::Test {
  protected:
    void SetUp() override { SndfileLibrary::overrideForTesting(nullptr); }
    void TearDown() override { SndfileLibrary::overrideForTesting(std::nullopt); }
    TempDir dir;
};

TEST_F(WithoutSndfile, SoundsAreUnreadableAndAWriteFailsWithAReasonAndLeavesNothing) {
    const std::string wav = dir / "click.wav";
    const std::string caf = dir / "own.caf";
    writeWav(wav, std::vector<float>(100, 0.5f), 44100, 1);
    ASSERT_TRUE(std::filesystem::exists(wav));

    const auto read = SoundFileReader::readWhole(wav);
    EXPECT_EQ(read.buffer, nullptr);
    EXPECT_EQ(read.failure, SoundFileReader::Failure::cannotOpen);
    int error = 0;
    EXPECT_FALSE(writeCustomSoundFile(caf, std::vector<float>(100, 0.25f), &error));
    EXPECT_EQ(error, ELIBACC);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ""), {}), 1) << "only the WAV";

    SndfileLibrary::overrideForTesting(std::nullopt);
    const auto again = SoundFileReader::readWhole(wav);
    ASSERT_NE(again.buffer, nullptr) << "the same file reads once the library is there";
    EXPECT_EQ(again.buffer->size(), 100u);
    ASSERT_TRUE(writeCustomSoundFile(caf, std::vector<float>(100, 0.25f)));
    const auto own = SoundFileReader::readCustom(caf);
    ASSERT_TRUE(own.has_value());
    EXPECT_FLOAT_EQ((**own)[99], 0.25f);
}

}  // namespace
}  // namespace tappino
