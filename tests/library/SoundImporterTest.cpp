/*
 * Tests the sound importer, which takes files or folders and writes each readable sound into a
 * sounds folder as a mono 44.1 kHz float CAF named by a fresh UUID. Each test builds fixtures in a
 * TempDir and calls SoundImporter::convert with the paths and the sounds folder. The returned
 * batch is then checked: converted entries carry a name, duration, trimmed flag and file name, and
 * skipped entries carry a file name and a reason text. Outputs are read back through libsndfile to
 * check format, length and sample values. Some fixtures are made with sox or ffmpeg through the
 * shell, and the file-system cases mount a small tmpfs and skip where that is impossible.
 */
#include "SmallFileSystem.h"
#include "app/library/SoundImporter.h"

#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tappino {
namespace {

using testing::readSound;
using testing::run;
using testing::sine;
using testing::TempDir;
using testing::writeText;
using testing::writeWav;

class SoundImporterTest : public ::testing::Test {
  protected:
    TempDir dir;
    // The sounds folder sits inside the test's own folder and is passed to convert as the
    // destination.
    std::string out() const { return dir / "Sounds"; }

    SoundImporter::ConvertBatch convertOne(const std::string& path) {
        return SoundImporter::convert({path}, out());
    }
};

struct FormatCase {
    const char* name;
    // The command contains %in and %out once each, and these are replaced by the source and target
    // paths.
    const char* command;  // makes the fixture from a 1-second 48 kHz stereo WAV at %in
    double tolerance;     // seconds: compressed formats add encoder padding
};

TEST_F(SoundImporterTest, ConvertsEveryAcceptedFormatToOneSecondMonoCaf) {
    const std::string source = dir / "source.wav";
    std::vector<float> stereo;
    for (float s : sine(48000, 48000, 440.0)) {
        stereo.push_back(s);
        // The right channel is the left one negated at half level, so the downmix always receives
        // two differing channels.
        stereo.push_back(-s * 0.5f);
    }
    writeWav(source, stereo, 48000, 2, SF_FORMAT_PCM_16);
    const FormatCase cases[] = {
        {"stereo48k.wav", "cp %in %out", 0.001},
        {"deep.aiff", "sox %in -b 24 -r 22050 %out", 0.001},
        {"short.aif", "sox %in -r 8000 %out", 0.001},
        {"mono.caf", "ffmpeg -y -i %in -ac 1 -c:a pcm_s16be %out", 0.001},
        {"tone.mp3", "ffmpeg -y -i %in -c:a libmp3lame -b:a 128k %out", 0.06},
        {"tone.m4a", "ffmpeg -y -i %in -c:a aac -b:a 128k %out", 0.06},
        {"TONE.WAV", "cp %in %out", 0.001},
    };
    // The cases cover resampling from 48000, 22050 and 8000 Hz, 24-bit AIFF, a big-endian mono
    // CAF, two lossy formats, and an upper-case extension that must still be accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = dir / c.name;
        std::string cmd = c.command;
        // find returns the first occurrence, which is enough because each placeholder appears
        // exactly once.
        cmd.replace(cmd.find("%in"), 3, source);
        cmd.replace(cmd.find("%out"), 4, target);
        ASSERT_TRUE(run(cmd)) << cmd;
        const auto batch = convertOne(target);
        ASSERT_EQ(batch.converted.size(), 1u);
        EXPECT_TRUE(batch.skipped.empty());
        const auto& sound = batch.converted[0];
        // One second is under the two-second limit, so nothing is cut.
        EXPECT_FALSE(sound.trimmed);
        EXPECT_NEAR(sound.duration, 1.0, c.tolerance);
        EXPECT_EQ(sound.fileName, sound.uuid + ".caf");
        const auto back = readSound(out() + "/" + sound.fileName);
        ASSERT_TRUE(back.ok);
        // Whatever the source format, every output is little-endian 32-bit float CAF.
        EXPECT_EQ(back.info.format, SF_FORMAT_CAF | SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE);
        EXPECT_EQ(back.info.samplerate, 44100);
        EXPECT_EQ(back.info.channels, 1);
        // The reported duration must equal the written frame count over 44100; for example, 44100
        // frames give exactly 1.0.
        EXPECT_DOUBLE_EQ(sound.duration, static_cast<double>(back.info.frames) / 44100.0);
    }
}

TEST_F(SoundImporterTest, DownmixAveragesChannelsWithoutClipping) {
    // Full-scale identical channels must stay full scale, not grow by the usual rematrix gain.
    const std::string path = dir / "loud.wav";
    std::vector<float> stereo;
    for (int i = 0; i < 4410; ++i) {
        stereo.push_back(0.9f);
        stereo.push_back(0.9f);
    }
    writeWav(path, stereo, 44100, 2);
    const auto batch = convertOne(path);
    ASSERT_EQ(batch.converted.size(), 1u);
    const auto back = readSound(out() + "/" + batch.converted[0].fileName);
    ASSERT_EQ(back.samples.size(), 4410u);
    // Averaging gives (0.9 + 0.9) / 2 = 0.9, while a plain sum would give 1.8 and clip.
    EXPECT_FLOAT_EQ(back.samples[100], 0.9f);
}

TEST_F(SoundImporterTest, LongSourceIsCutToTwoSecondsWithAFadeOnlyAtTheEnd) {
    const std::string path = dir / "long.wav";
    std::vector<float> ramp(5 * 44100, 0.25f);
    writeWav(path, ramp, 44100, 1);
    const auto batch = convertOne(path);
    ASSERT_EQ(batch.converted.size(), 1u);
    EXPECT_TRUE(batch.converted[0].trimmed);
    EXPECT_DOUBLE_EQ(batch.converted[0].duration, 2.0);
    const auto back = readSound(out() + "/" + batch.converted[0].fileName);
    // 2 s × 44100 Hz = 88200 frames out of the 220500 in the source.
    ASSERT_EQ(back.samples.size(), 88200u);
    // Sample 87980 still holds the source level, so the fade begins after it and spans at most the
    // last 219 samples, about 5 ms.
    EXPECT_FLOAT_EQ(back.samples[87979], 0.25f);
    EXPECT_FLOAT_EQ(back.samples[87980], 0.25f);
    EXPECT_LT(back.samples[88100], 0.25f);
    // The fade ends on exactly zero.
    EXPECT_EQ(back.samples[88199], 0.0f);
}

TEST_F(SoundImporterTest, ExactlyTwoSecondsIsKeptWholeWithoutFade) {
    const std::string path = dir / "two.wav";
    writeWav(path, std::vector<float>(88200, 0.5f), 44100, 1);
    const auto batch = convertOne(path);
    ASSERT_EQ(batch.converted.size(), 1u);
    // 88200 frames is exactly the limit, so the sound is not marked trimmed and its last sample
    // keeps its level, meaning no fade was applied.
    EXPECT_FALSE(batch.converted[0].trimmed);
    const auto back = readSound(out() + "/" + batch.converted[0].fileName);
    ASSERT_EQ(back.samples.size(), 88200u);
    EXPECT_FLOAT_EQ(back.samples.back(), 0.5f);
}

TEST_F(SoundImporterTest, NonFiniteAndOutOfRangeSamplesAreCleaned) {
    const std::string path = dir / "dirty.wav";
    const float inf = std::numeric_limits<float>::infinity();
    writeWav(path, {0.1f, std::nanf(""), inf, -inf, 1.5f, -3.0f, 0.2f}, 44100, 1);
    const auto batch = convertOne(path);
    ASSERT_EQ(batch.converted.size(), 1u);
    const auto back = readSound(out() + "/" + batch.converted[0].fileName);
    // NaN and both infinities become 0, values beyond ±1 are clamped to ±1, and in-range values
    // pass through unchanged.
    const std::vector<float> expected{0.1f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 0.2f};
    EXPECT_EQ(back.samples, expected);
}

TEST_F(SoundImporterTest, UnusableFilesAreSkippedWithTheirReasonAndLeaveNothingBehind) {
    writeText(dir / "notes.txt", "hello");
    writeText(dir / "text.wav", "this is not audio at all");
    writeText(dir / "empty.mp3", "");
    // A concatenation script dressed as a WAV must not make the decoder read its sibling.
    writeWav(dir / "sibling.wav", sine(4410, 44100, 440.0), 44100, 1);
    // The text is a concat list naming sibling.wav next to it; the import must refuse it instead
    // of following the name.
    writeText(dir / "script.wav", "ffconcat version 1.0\nfile sibling.wav\n");
    // A header that claims an absurd sample rate must be refused, not trusted.
    std::string huge =
        "RIFF\x24\x08\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\xff\xff\xff\x7f"
        "\xff\xff\xff\x7f\x02\x00\x10\x00data\x00\x08\x00\x00";
    // Padding after the header makes the file more than a bare header, so its failure rests on
    // what the header claims.
    huge.resize(huge.size() + 2048, '\x01');
    writeText(dir / "huge-rate.wav", huge);
    const auto unsupported = SoundImporter::unsupportedReason();
    // Every one of these cases, including an empty file and a path that does not exist, expects
    // the same unsupported reason.
    const std::pair<const char*, std::string> cases[] = {
        {"notes.txt", unsupported},  {"text.wav", unsupported},      {"empty.mp3", unsupported},
        {"script.wav", unsupported}, {"huge-rate.wav", unsupported}, {"missing.wav", unsupported},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const auto batch = convertOne(dir / name);
        EXPECT_TRUE(batch.converted.empty());
        ASSERT_EQ(batch.skipped.size(), 1u);
        EXPECT_EQ(batch.skipped[0], (SoundImporter::Skipped{name, reason}));
    }
    std::error_code ec;
    // The sounds folder may be created, but after every refusal it must stay empty.
    EXPECT_TRUE(!std::filesystem::exists(out()) || std::filesystem::is_empty(out(), ec));
}

// The sounds folder's fault is named as such, never blamed on the file: a file where the folder
// should be, a full and a read-only file system. Nothing is left in the folder.
TEST_F(SoundImporterTest, AFolderThatCannotTakeTheSoundNamesItsCauseAndKeepsNothing) {
    writeWav(dir / "ok.wav", sine(44100, 44100, 440.0), 44100, 1);
    writeText(dir / "blocker", "a file where the sounds folder's parent should be");
    // "blocker" is a regular file, so a sounds folder cannot be created beneath it.
    const auto blocked = SoundImporter::convert({dir / "ok.wav"}, dir / "blocker/Sounds");
    EXPECT_TRUE(blocked.converted.empty());
    ASSERT_EQ(blocked.skipped.size(), 1u);
    // A folder that cannot be created gets the same message as the read-only file system below,
    // while a full file system gets a message of its own.
    EXPECT_EQ(blocked.skipped[0].reason, "保存先のフォルダに書き込めません");

    testing::SmallFileSystem small(128);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // With the 128 KiB tmpfs filled, the converted sound has no room.
    small.fill();
    const auto full = SoundImporter::convert({dir / "ok.wav"}, small.path());
    EXPECT_TRUE(full.converted.empty());
    ASSERT_EQ(full.skipped.size(), 1u);
    EXPECT_EQ(full.skipped[0].reason, "保存先のフォルダに空きがありません");
    // Removing the filler frees the space, so the failure that follows comes from the read-only
    // mount and not from a full disk.
    std::filesystem::remove(small / "filler");
    ASSERT_TRUE(small.remountReadOnly());
    const auto readOnly = SoundImporter::convert({dir / "ok.wav"}, small.path());
    ASSERT_EQ(readOnly.skipped.size(), 1u);
    EXPECT_EQ(readOnly.skipped[0].reason, "保存先のフォルダに書き込めません");
    // Neither failure leaves a partial file in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(small.path()));
}

TEST_F(SoundImporterTest, FolderYieldsItsVisibleFilesInNaturalOrder) {
    const std::string folder = dir / "drop";
    std::filesystem::create_directories(folder + "/sub");
    for (const char* name : {"10.wav", "2.wav", "b.WAV", "A.wav"}) {
        writeWav(folder + "/" + name, sine(441, 44100, 440.0), 44100, 1);
    }
    writeWav(folder + "/.hidden.wav", sine(441, 44100, 440.0), 44100, 1);
    writeWav(folder + "/sub/inner.wav", sine(441, 44100, 440.0), 44100, 1);
    writeText(folder + "/readme.txt", "x");
    // link.wav points at 2.wav and is missing from the expected list, so links are not yielded.
    std::filesystem::create_symlink(folder + "/2.wav", folder + "/link.wav");

    const auto files = SoundImporter::audioFiles(folder);
    std::vector<std::string> names;
    for (const auto& f : files)
        names.push_back(std::filesystem::path(f).filename().string());
    // Natural order compares numbers by value ("2" before "10") and letters without case ("A"
    // before "b"). Hidden files, subfolders and links are left out. Files of other kinds, such as
    // readme.txt, are still listed and are skipped at conversion.
    EXPECT_EQ(names, (std::vector<std::string>{"2.wav", "10.wav", "A.wav", "b.WAV", "readme.txt"}));

    const auto batch = SoundImporter::convert({folder}, out());
    ASSERT_EQ(batch.converted.size(), 4u);
    // A sound's name is its file name without the extension.
    EXPECT_EQ(batch.converted[0].name, "2");
    ASSERT_EQ(batch.skipped.size(), 1u);
    EXPECT_EQ(batch.skipped[0].file, "readme.txt");
}

TEST_F(SoundImporterTest, NamesComeFromFileNamesAndEmptyInputsAreReported) {
    writeWav(dir / "  \t.wav", sine(441, 44100, 440.0), 44100, 1);
    writeWav(dir / "  ドラム.v2.wav", sine(441, 44100, 440.0), 44100, 1);
    auto batch = SoundImporter::convert({dir / "  \t.wav", dir / "  ドラム.v2.wav"}, out());
    ASSERT_EQ(batch.converted.size(), 2u);
    // A file name made only of whitespace falls back to the default name.
    EXPECT_EQ(batch.converted[0].name, SoundImporter::defaultSoundName());
    // Leading spaces are dropped and only the last extension is removed, so ".v2" stays in the
    // name.
    EXPECT_EQ(batch.converted[1].name, "ドラム.v2");

    std::filesystem::create_directory(dir / "empty");
    batch = SoundImporter::convert({dir / "empty"}, out());
    ASSERT_EQ(batch.skipped.size(), 1u);
    // An empty folder is reported once under its own name, with the no-files reason.
    EXPECT_EQ(batch.skipped[0], (SoundImporter::Skipped{"empty", SoundImporter::noFilesReason()}));

    // An empty input list gives an empty batch, with nothing converted and nothing skipped.
    batch = SoundImporter::convert({}, out());
    EXPECT_TRUE(batch.converted.empty());
    EXPECT_TRUE(batch.skipped.empty());
}

}  // namespace
}  // namespace tappino
