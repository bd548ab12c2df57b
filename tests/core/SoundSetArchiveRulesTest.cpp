/*
 * Tests the rules that screen a sound-set archive's member listing and its manifest.
 * validateEntries walks ArchiveEntry records (path, size, folder flag, symlink flag) and returns
 * the first rejection or none, and classify sorts a single path into manifest, sounds folder,
 * sound file or disallowed. validateFileReference and validateManifest then check a parsed
 * manifest against the listing. The tables fix both the limits (1'048'576 bytes for the manifest,
 * 10'485'760 per sound, 200 sounds, 255-byte names) and which rejection wins when several apply.
 */
#include "core/SoundSetArchiveRules.h"

#include "core/SoundSetManifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tappino {

// Lets gtest print a rejection in failure messages as its case number, path and format version;
// gtest finds it by argument-dependent lookup because it sits in namespace tappino beside
// ArchiveRejection.
void PrintTo(const ArchiveRejection& r, std::ostream* os) {
    *os << "rejection#" << static_cast<int>(r.rejectionCase()) << "(" << r.path() << "," << r.formatVersion()
        << ")";
}

namespace {

using Entries = std::vector<ArchiveEntry>;
using Rejection = std::optional<ArchiveRejection>;

// These helpers build a file of size 1 by default, a folder of size 0 and a symlink of size 5; the
// two bools are the folder flag then the symlink flag.
ArchiveEntry file(std::string path, std::int64_t size = 1) {
    return {std::move(path), size, false, false};
}
ArchiveEntry folder(std::string path, std::int64_t size = 0) {
    return {std::move(path), size, true, false};
}
ArchiveEntry link(std::string path) {
    return {std::move(path), 5, false, true};
}

// A manifest followed by the given members.
Entries withManifest(Entries rest) {
    // Put first with size 500, far under the manifest limit, so the manifest itself never causes a
    // rejection.
    rest.insert(rest.begin(), file("manifest.json", 500));
    return rest;
}

// Makes count sound files named s0.wav, s1.wav and so on, all of one size, used to reach the count
// and total limits.
Entries sounds(int count, std::int64_t size) {
    Entries entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(file("sounds/s" + std::to_string(i) + ".wav", size));
    return entries;
}

Entries concat(Entries a, const Entries& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct EntriesCase {
    const char* name;
    Entries entries;
    Rejection expected;
};

TEST(SoundSetArchiveRules, ValidateEntriesReportsTheFirstRejectionInOrder) {
    const std::string part255(251, 'a');  // plus ".wav" makes a 255-byte file name
    const std::string part256(252, 'a');
    // The kana names are 2 + 249 + 4 = 255 and 3 + 249 + 4 = 256 bytes, so the name limit counts
    // bytes, not characters.
    std::string kana249;  // 83 three-byte characters
    for (int i = 0; i < 83; ++i)
        kana249 += "\xE3\x81\x82";
    // Size arithmetic: ten sounds at the 10'485'760 limit plus a 0-byte manifest total exactly
    // 104'857'600 and pass, while a 1-byte manifest breaks the total; with a 500-byte manifest and
    // eleven 10'000'000-byte sounds the total is exceeded at the eleventh, before the trailing
    // symlink is reached.
    const EntriesCase cases[] = {
        {"plain set", withManifest({folder("sounds/"), file("sounds/a.wav", 1000)}), std::nullopt},
        {"folder member optional", withManifest({file("sounds/a.wav", 1000)}), std::nullopt},
        {"manifest only", withManifest({}), std::nullopt},
        {"folder without slash", withManifest({folder("sounds")}), std::nullopt},
        {"upper-case extension", withManifest({file("sounds/Kick.WAV")}), std::nullopt},
        {"every allowed extension",
         withManifest({file("sounds/a.caf"), file("sounds/b.wav"), file("sounds/c.aiff"),
                       file("sounds/d.aif"), file("sounds/e.mp3"), file("sounds/f.m4a")}),
         std::nullopt},
        {"no manifest", {file("sounds/a.wav", 1000)}, ArchiveRejection::missingManifest()},
        {"empty listing", {}, ArchiveRejection::missingManifest()},
        {"missing manifest before too many sounds", sounds(201, 1), ArchiveRejection::missingManifest()},

        {"manifest at limit", {file("manifest.json", 1'048'576)}, std::nullopt},
        {"manifest one past",
         {file("manifest.json", 1'048'577)},
         ArchiveRejection::tooLarge("manifest.json")},
        {"sound at limit", withManifest({file("sounds/a.wav", 10'485'760)}), std::nullopt},
        {"sound one past", withManifest({file("sounds/a.wav", 10'485'761)}),
         ArchiveRejection::tooLarge("sounds/a.wav")},
        {"folder with a size", withManifest({folder("sounds", 4096)}), ArchiveRejection::tooLarge("sounds")},
        {"folder with a negative size", withManifest({folder("sounds/", -1)}),
         ArchiveRejection::tooLarge("sounds/")},
        {"total at limit", concat({file("manifest.json", 0)}, sounds(10, 10'485'760)), std::nullopt},
        {"total one past", concat({file("manifest.json", 1)}, sounds(10, 10'485'760)),
         ArchiveRejection::totalTooLarge()},
        {"total passes at the eleventh",
         concat(withManifest(sounds(11, 10'000'000)), {link("sounds/late.wav")}),
         ArchiveRejection::totalTooLarge()},
        {"200 sounds", withManifest(sounds(200, 1)), std::nullopt},
        {"201 sounds", withManifest(sounds(201, 1)), ArchiveRejection::tooManySounds()},
        {"201 sounds and an oversized member",
         withManifest(concat(sounds(201, 1), {file("sounds/big.wav", 10'485'761)})),
         ArchiveRejection::tooLarge("sounds/big.wav")},

        {"symlink before every other rule",
         {link("sounds/a.wav"), file("../x", 1)},
         ArchiveRejection::symlink("sounds/a.wav")},
        {"symlink with a bad path", withManifest({link("/etc/passwd")}),
         ArchiveRejection::symlink("/etc/passwd")},
        {"case repeat", withManifest({file("sounds/a.wav"), file("sounds/A.wav")}),
         ArchiveRejection::disallowedPath("sounds/A.wav")},
        {"normalisation repeat", withManifest({file("sounds/\xC3\xA9.wav"), file("sounds/e\xCC\x81.wav")}),
         ArchiveRejection::disallowedPath("sounds/e\xCC\x81.wav")},
        {"non-ASCII case repeat", withManifest({file("sounds/\xC3\x89.wav"), file("sounds/e\xCC\x81.wav")}),
         ArchiveRejection::disallowedPath("sounds/e\xCC\x81.wav")},
        {"folder with and without slash", withManifest({folder("sounds/"), folder("sounds")}),
         ArchiveRejection::disallowedPath("sounds")},
        {"manifest twice",
         {file("manifest.json"), file("manifest.json")},
         ArchiveRejection::disallowedPath("manifest.json")},
        {"repeat reported before its size",
         withManifest({file("sounds/a.wav"), file("sounds/A.wav", 10'485'761)}),
         ArchiveRejection::disallowedPath("sounds/A.wav")},
        {"manifest as folder", {folder("manifest.json")}, ArchiveRejection::disallowedPath("manifest.json")},
        {"sounds as file", withManifest({file("sounds")}), ArchiveRejection::disallowedPath("sounds")},
        {"file with trailing slash", withManifest({file("sounds/a.wav/")}),
         ArchiveRejection::disallowedPath("sounds/a.wav/")},
        {"first bad member wins", withManifest({file("sounds/a.wav", 10'485'761), file("../b.wav")}),
         ArchiveRejection::tooLarge("sounds/a.wav")},
        {"255-byte name", withManifest({file("sounds/" + part255 + ".wav")}), std::nullopt},
        {"256-byte name", withManifest({file("sounds/" + part256 + ".wav")}),
         ArchiveRejection::disallowedPath("sounds/" + part256 + ".wav")},
        {"255-byte name in kana", withManifest({file("sounds/ab" + kana249 + ".wav")}), std::nullopt},
        {"256-byte name in kana", withManifest({file("sounds/abc" + kana249 + ".wav")}),
         ArchiveRejection::disallowedPath("sounds/abc" + kana249 + ".wav")},
        {"other manifest name", {file("other.json")}, ArchiveRejection::disallowedPath("other.json")},
    };
    // The table shows that members are checked in listing order and the first bad member wins;
    // within a member, symlink comes before path, and repeats come before size. A folder must have
    // size 0 exactly. The running total is judged during the walk. A missing manifest and the
    // 200-sound count are judged only after the walk, manifest first, which is why an oversized
    // member after 201 sounds still reports tooLarge.
    for (const auto& c : cases) {
        EXPECT_EQ(SoundSetArchiveRules::validateEntries(c.entries), c.expected) << c.name;
    }
}

TEST(SoundSetArchiveRules, DisallowedPathsAreRefusedWhateverFollows) {
    // Each path is placed after a valid manifest and must be refused with itself as the reported
    // path, covering hidden names, missing or unlisted extensions, nested folders, absolute,
    // dotted and backslash paths, wrong case of the fixed names, empty and slash-only paths, and
    // control bytes.
    const std::string paths[] = {
        "sounds/.hidden.wav",
        "sounds/noext",
        "sounds/a.",
        "sounds/sub/a.wav",
        "../manifest.json",
        "/manifest.json",
        "sounds\\a.wav",
        "sounds//a.wav",
        "./manifest.json",
        "sounds/./a.wav",
        "sounds/../a.wav",
        "Sounds/a.wav",
        "MANIFEST.JSON",
        "sounds/a.WAV.txt",
        "sounds/a.ogg",
        "a.wav",
        "",
        "/",
        "//",
        "sounds/a.wav\n",
        std::string("sounds/a\0.wav", 13),
        "sounds/\x7f.wav",
        "sounds/\x01.wav",
        "sounds/\t.wav",
        // Bytes that are not strict UTF-8: overlong "/", overlong NUL, a surrogate, a lone
        // continuation byte, a truncated sequence, a code point past U+10FFFF, Latin-1.
        "sounds/\xC0\xAF.wav",
        "sounds/\xC0\x80.wav",
        "sounds/\xED\xA0\x80.wav",
        "sounds/\x80.wav",
        "sounds/\xE3\x81.wav",
        "sounds/\xF4\x90\x80\x80.wav",
        "sounds/caf\xE9.wav",
        "sounds/\xE0\x80\xAF.wav",
        "sounds/\xF0\x80\x80\xAF.wav",
    };
    // The NUL path is built with an explicit length of 13 so the zero byte stays inside the string
    // instead of ending it.
    for (const auto& path : paths) {
        EXPECT_EQ(SoundSetArchiveRules::validateEntries(withManifest({file(path)})),
                  ArchiveRejection::disallowedPath(path))
            << path;
    }
}

TEST(SoundSetArchiveRules, ClassifiesByExactNamesAndFolderFlag) {
    struct Case {
        const char* path;
        bool isDirectory;
        const char* manifestName;
        ArchivePathKind expected;
    };
    // The manifest name is a parameter matched exactly, so one path is the manifest under one name
    // and disallowed under another; the sounds folder may have one trailing slash but not two, and
    // a folder flag that disagrees with the kind makes the path disallowed.
    const Case cases[] = {
        {"manifest.json", false, "manifest.json", ArchivePathKind::manifest},
        {"manifest.json", true, "manifest.json", ArchivePathKind::disallowed},
        {"set.json", false, "set.json", ArchivePathKind::manifest},
        {"manifest.json", false, "set.json", ArchivePathKind::disallowed},
        {"sounds", true, "manifest.json", ArchivePathKind::soundsDirectory},
        {"sounds/", true, "manifest.json", ArchivePathKind::soundsDirectory},
        {"sounds//", true, "manifest.json", ArchivePathKind::disallowed},
        {"sounds", false, "manifest.json", ArchivePathKind::disallowed},
        {"sounds/a.wav", false, "manifest.json", ArchivePathKind::soundFile},
        {"sounds/a.b.M4A", false, "manifest.json", ArchivePathKind::soundFile},
        {"sounds/a.wav", true, "manifest.json", ArchivePathKind::disallowed},
        {"sounds/\xE3\x81\x82.caf", false, "manifest.json", ArchivePathKind::soundFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundSetArchiveRules::classify(c.path, c.isDirectory, c.manifestName), c.expected)
            << c.path;
    }
    // isAllowedSoundPath takes no folder flag, so here a trailing slash alone rules a path out,
    // while an upper-case extension is accepted.
    EXPECT_TRUE(SoundSetArchiveRules::isAllowedSoundPath("sounds/Kick.WAV"));
    EXPECT_FALSE(SoundSetArchiveRules::isAllowedSoundPath("manifest.json"));
    EXPECT_FALSE(SoundSetArchiveRules::isAllowedSoundPath("sounds/a.wav/"));
}

TEST(SoundSetArchiveRules, ControlCharactersAreTheAsciiOnesAndDelete) {
    // Counted are the ASCII control bytes, including an embedded NUL, and delete, while space and
    // tilde at the edges of the printable range pass.
    EXPECT_TRUE(SoundSetArchiveRules::hasControlCharacter("a\x1f"));
    EXPECT_TRUE(SoundSetArchiveRules::hasControlCharacter("\x7f"));
    EXPECT_TRUE(SoundSetArchiveRules::hasControlCharacter(std::string("a\0b", 3)));
    EXPECT_FALSE(SoundSetArchiveRules::hasControlCharacter(" ~"));
    EXPECT_FALSE(SoundSetArchiveRules::hasControlCharacter("\xC2\x80\xC3\xA9"));  // U+0080 is not counted
}

TEST(SoundSetArchiveRules, FileReferenceMustBeAnExactSoundFileOfTheTree) {
    // The tree holds a real sound file and a folder whose name looks like a sound file, so only
    // the file can satisfy a reference.
    const Entries tree = withManifest({folder("sounds/"), file("sounds/a.wav"), folder("sounds/d.wav/")});
    struct Case {
        std::optional<std::string> path;
        Rejection expected;
    };
    // No reference passes; otherwise the path must equal a sound file member byte for byte, so
    // another case, the manifest, a folder, or a dotted path that would lead to a real file are
    // all reported as missing.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"sounds/a.wav", std::nullopt},
        {"sounds/b.wav", ArchiveRejection::manifestReferencesMissingFile("sounds/b.wav")},
        {"sounds/A.wav", ArchiveRejection::manifestReferencesMissingFile("sounds/A.wav")},
        {"manifest.json", ArchiveRejection::manifestReferencesMissingFile("manifest.json")},
        {"sounds/d.wav", ArchiveRejection::manifestReferencesMissingFile("sounds/d.wav")},
        {"sounds/../sounds/a.wav", ArchiveRejection::manifestReferencesMissingFile("sounds/../sounds/a.wav")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundSetArchiveRules::validateFileReference(c.path, tree), c.expected)
            << c.path.value_or("none");
    }
}

TEST(SoundSetArchiveRules, ValidateManifestChecksTreeVersionCountAndFilesInThatOrder) {
    const Entries tree = withManifest({folder("sounds/"), file("sounds/a.wav"), file("sounds/\xC3\xA9.wav")});
    // Builds a manifest of the given format version whose sounds reference the given files, with
    // default settings and fixed values for the rest.
    const auto manifest = [](std::int64_t version, std::vector<std::string> files) {
        std::vector<ManifestSound> sounds;
        for (auto& f : files)
            sounds.push_back(ManifestSound::make("custom:x", "x", std::move(f), 1.0, 0));
        return SoundSetManifest::make(version, "Set", DeciderSettings::defaults(), std::move(sounds));
    };
    std::vector<std::string> many(201, "sounds/missing.wav");
    struct Case {
        const char* name;
        SoundSetManifest manifest;
        Entries entries;
        Rejection expected;
    };
    // The order: the listing is checked first, so a tree with no manifest gives missingManifest
    // despite a bad version; then the version, where 1 passes and 0 and 2 fail; then the 200-sound
    // count, before any file, so 201 missing files give tooManySounds; then each file in manifest
    // order, reporting the first missing one. Repeated references to one file are allowed.
    const Case cases[] = {
        {"valid", manifest(1, {"sounds/a.wav", "sounds/\xC3\xA9.wav"}), tree, std::nullopt},
        {"no sounds", manifest(1, {}), tree, std::nullopt},
        {"tree first",
         manifest(2, {"sounds/b.wav"}),
         {file("sounds/a.wav")},
         ArchiveRejection::missingManifest()},
        {"version 2", manifest(2, {"sounds/b.wav"}), tree, ArchiveRejection::unsupportedFormatVersion(2)},
        {"version 0", manifest(0, {}), tree, ArchiveRejection::unsupportedFormatVersion(0)},
        {"201 sounds before their files", manifest(1, many), tree, ArchiveRejection::tooManySounds()},
        {"200 sounds", manifest(1, std::vector<std::string>(200, "sounds/a.wav")), tree, std::nullopt},
        {"missing file", manifest(1, {"sounds/a.wav", "sounds/b.wav", "sounds/c.wav"}), tree,
         ArchiveRejection::manifestReferencesMissingFile("sounds/b.wav")},
        {"manifest as sound", manifest(1, {"manifest.json"}), tree,
         ArchiveRejection::manifestReferencesMissingFile("manifest.json")},
        {"other case", manifest(1, {"sounds/A.wav"}), tree,
         ArchiveRejection::manifestReferencesMissingFile("sounds/A.wav")},
        {"other normalisation", manifest(1, {"sounds/e\xCC\x81.wav"}), tree,
         ArchiveRejection::manifestReferencesMissingFile("sounds/e\xCC\x81.wav")},
        {"folder", manifest(1, {"sounds"}), tree, ArchiveRejection::manifestReferencesMissingFile("sounds")},
        {"escape", manifest(1, {"sounds/../manifest.json"}), tree,
         ArchiveRejection::manifestReferencesMissingFile("sounds/../manifest.json")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundSetArchiveRules::validateManifest(c.manifest, c.entries), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tappino
