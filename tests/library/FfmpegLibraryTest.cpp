// FFmpeg is loaded at run time: the libraries of the version built against load and decode, anything
// missing or of the wrong kind leaves the importer with its ordinary "cannot read" answer.
#include "app/library/FfmpegLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "LibraryTestSupport.h"
#include "app/library/AudioDecoder.h"
#include "app/library/SoundImporter.h"

namespace tappino {
namespace {

using testing::sine;
using testing::TempDir;
using testing::writeWav;

// shared() must hand back the same pointer on every call, which is why the second call below is
// compared by address.
TEST(FfmpegLibrary, LoadsTheLibrariesOfTheVersionBuiltAgainst) {
    const FfmpegLibrary* library = FfmpegLibrary::shared();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(FfmpegLibrary::shared(), library) << "loaded once and kept";
    // Compares the major version reported by the loaded avformat with the major version in the
    // headers the test was compiled with, so a library of another major version fails here.
    EXPECT_EQ(AV_VERSION_MAJOR(library->avformat_version()), LIBAVFORMAT_VERSION_MAJOR);
    EXPECT_TRUE(AudioDecoder::librariesAvailable());
}

TEST(FfmpegLibrary, RefusesMissingLibrariesAndLibrariesWithoutTheFunctions) {
    const auto defaults = FfmpegLibrary::defaultSonames();
    struct Case {
        const char* what;
        // A pointer to member lets each case pick which of the four soname fields to replace, so
        // one loop covers every library.
        std::string FfmpegLibrary::Sonames::*which;
        std::string replacement;
    };
    // Two kinds of refusal are covered: a soname that does not exist (".so.1000"), and a real
    // library that lacks the expected functions, with avutil standing in for avformat and libm for
    // swresample.
    const Case cases[] = {
        {"no avutil", &FfmpegLibrary::Sonames::avutil, "libavutil.so.1000"},
        {"no swresample", &FfmpegLibrary::Sonames::swresample, "libswresample.so.1000"},
        {"no avcodec", &FfmpegLibrary::Sonames::avcodec, "libavcodec.so.1000"},
        {"no avformat", &FfmpegLibrary::Sonames::avformat, "libavformat.so.1000"},
        {"avformat is another library", &FfmpegLibrary::Sonames::avformat, defaults.avutil},
        {"swresample is another library", &FfmpegLibrary::Sonames::swresample, "libm.so.6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the defaults, so exactly one field differs from a
        // working set.
        auto sonames = defaults;
        sonames.*c.which = c.replacement;
        EXPECT_EQ(FfmpegLibrary::load(sonames), nullptr);
    }
    // The unmodified defaults must still load, which shows that each failure above came from the
    // one replaced name alone.
    EXPECT_NE(FfmpegLibrary::load(defaults), nullptr);
}

// Restores the real libraries at the end of a test that pretends they are missing.
class WithoutFfmpeg : public ::testing::Test {
  protected:
    // nullptr makes the libraries look missing, and std::nullopt in TearDown puts the real ones
    // back, so later tests are unaffected even when this one fails.
    void SetUp() override { FfmpegLibrary::overrideForTesting(nullptr); }
    void TearDown() override { FfmpegLibrary::overrideForTesting(std::nullopt); }
    TempDir dir;
};

TEST_F(WithoutFfmpeg, AnImportSaysTheFileCannotBeReadAndWritesNothing) {
    const std::string source = dir / "tone.wav";
    writeWav(source, sine(4800, 48000, 440.0), 48000, 1, SF_FORMAT_PCM_16);
    EXPECT_EQ(AudioDecoder::open(source), nullptr);
    // Resampling also needs the loaded libraries, so it reports failure instead of returning
    // samples.
    EXPECT_FALSE(AudioDecoder::resampleTo44100(std::vector<float>(100, 0.1f), 48000, 1000));
    const auto batch = SoundImporter::convert({source}, dir / "Sounds");
    EXPECT_TRUE(batch.converted.empty());
    ASSERT_EQ(batch.skipped.size(), 1u);
    EXPECT_EQ(batch.skipped[0].reason, SoundImporter::unreadableReason());
    // The sounds folder may have been created, but it must hold no file.
    EXPECT_FALSE(std::filesystem::exists(dir / "Sounds") && !std::filesystem::is_empty(dir / "Sounds"));

    // Restoring the libraries partway through and converting the same source shows that the skip
    // came from the missing libraries, not from the file.
    FfmpegLibrary::overrideForTesting(std::nullopt);
    const auto again = SoundImporter::convert({source}, dir / "Sounds");
    EXPECT_EQ(again.converted.size(), 1u) << "the same file reads once the libraries are there";
}

}  // namespace
}  // namespace tappino
