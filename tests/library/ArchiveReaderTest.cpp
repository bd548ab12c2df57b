/*
 * Exercises ArchiveReader, which takes a zip into a private work folder, checks its listing,
 * extracts it under content and walks the result. It also covers the writer and the startup
 * cleanup of leftover work folders. Reads go through the fixture's read helper, and results are a
 * variant of contents or an error. errorOf turns an unexpected success into a fixed error value,
 * so the comparison fails visibly. Every refused archive must also leave no work folder behind,
 * which noWorkFolderLeft checks after each case. The listing parser, the listing matcher and the
 * tree walk are also tested directly on hand-made inputs.
 */
#include "app/library/ArchiveReader.h"
#include "app/library/ArchiveWriter.h"
#include "app/library/SoundSetArchive.h"
#include "app/library/StoreCleanup.h"
#include "app/library/WorkFolder.h"

#include "LibraryTestSupport.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace tappino {
namespace {

namespace fs = std::filesystem;
using testing::run;
using testing::TempDir;
using testing::writeText;
using testing::ZipBuilder;

using Result = std::variant<ArchiveContents, ArchiveReadError>;

// Every read runs with its own temporary folder, so leftover work folders are visible.
class ArchiveReaderTest : public testing::PrivateTempFolderTest {
  protected:
    TempDir dir;

    // Every read requires manifest.json and uses tappino-set- as the work-folder prefix, which the
    // good-archive test checks on the folder's name.
    Result read(const std::string& path) {
        return ArchiveReader::read(path, "manifest.json", "tappino-set-");
    }

    static ArchiveReadError errorOf(const Result& r) {
        return std::holds_alternative<ArchiveReadError>(r)
                   ? std::get<ArchiveReadError>(r)
                   : ArchiveReadError{ArchiveReadError::Case::notAFile, ArchiveRejection::missingManifest()};
    }
};

TEST_F(ArchiveReaderTest, GoodArchiveIsExtractedAndWalkedInNameOrder) {
    const std::string zip = dir / "set.tappinoset";
    // The members are written with b before a, so the expected entries show that the reader sorts
    // them by name.
    ZipBuilder()
        .file("manifest.json", "{}")
        .folder("sounds/")
        .file("sounds/b.wav", "bb")
        .file("sounds/a.wav", "a")
        .write(zip);
    // A symlink to the archive file must read exactly like the archive itself. The next test shows
    // that a link to a folder is refused.
    fs::create_symlink(zip, dir / "link.tappinoset");
    for (const auto& path : {zip, dir / "link.tappinoset"}) {
        const auto result = read(path);
        ASSERT_TRUE(std::holds_alternative<ArchiveContents>(result))
            << static_cast<int>(errorOf(result).kind);
        const auto& contents = std::get<ArchiveContents>(result);
        // Going by the cases in this file, an entry is path, size, a folder flag and a symlink
        // flag. The folder sounds/ counts zero bytes.
        const std::vector<ArchiveEntry> expected{{"manifest.json", 2, false, false},
                                                 {"sounds/", 0, true, false},
                                                 {"sounds/a.wav", 1, false, false},
                                                 {"sounds/b.wav", 2, false, false}};
        EXPECT_EQ(contents.entries, expected);
        EXPECT_EQ(contents.contentRoot, contents.workDirectory + "/content");
        EXPECT_EQ(fs::path(contents.workDirectory).filename().string().rfind("tappino-set-", 0), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(contents.workDirectory.c_str(), &st), 0);
        // The work folder must be private to its owner: mode 0700, with no group or other access
        // bits.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // After a successful read the work folder stays in place, and the caller has to remove it.
        ArchiveReader::removeWorkDirectory(contents.workDirectory);
        EXPECT_TRUE(noWorkFolderLeft());
    }
}

TEST_F(ArchiveReaderTest, HostileOrBrokenArchivesAreRefusedAndLeaveNoWorkFolder) {
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "folder", dir / "folder-link");
    writeText(dir / "text.zip", "not a zip");
    // A member name that climbs to the parent folder is refused by its path.
    ZipBuilder().file("manifest.json", "{}").file("../evil.wav", "x").write(dir / "dotdot.zip");
    // A symlink member is refused as a symlink and named by its member path, whatever it points
    // to.
    ZipBuilder().file("manifest.json", "{}").symlink("sounds/a.wav", "/etc/passwd").write(dir / "link.zip");
    ZipBuilder().file("sounds/a.wav", "x").write(dir / "nomanifest.zip");
    ZipBuilder many;
    many.file("manifest.json", "{}");
    // The manifest plus 216 sounds makes 217 entries, the same count the listing test refuses.
    // Here that surfaces as an unreadable archive rather than a named rejection.
    for (int i = 0; i < 216; ++i)
        many.file("sounds/" + std::to_string(i) + ".wav", "x");
    many.write(dir / "217.zip");
    // The listing names one file, the data carries another name: the tool must not follow the data.
    ZipBuilder()
        .file("manifest.json", "{}")
        .member({"sounds/a.wav", "x", 0100644, "../../escaped.wav"})
        .write(dir / "mismatch.zip");
    // A control character survives extraction and is refused by name, not silently renamed.
    ZipBuilder().file("manifest.json", "{}").file("sounds/\x01.wav", "x").write(dir / "control.zip");
    // A FIFO member (no file type the reader accepts) fails the listing's grammar.
    ZipBuilder().file("manifest.json", "{}").member({"sounds/p.wav", "", 010644, {}}).write(dir / "fifo.zip");

    using E = ArchiveReadError;
    // A missing path, a folder and a link to a folder all count as not a file. Anything the
    // listing grammar or extraction cannot account for is an unreadable archive. Path, symlink and
    // manifest problems are named rejections.
    const std::pair<const char*, E> cases[] = {
        {"missing.zip", E::notAFile()},
        {"folder", E::notAFile()},
        {"folder-link", E::notAFile()},
        {"text.zip", E::unreadableArchive()},
        {"dotdot.zip", E::rejected(ArchiveRejection::disallowedPath("../evil.wav"))},
        {"link.zip", E::rejected(ArchiveRejection::symlink("sounds/a.wav"))},
        {"nomanifest.zip", E::rejected(ArchiveRejection::missingManifest())},
        {"217.zip", E::unreadableArchive()},
        {"mismatch.zip", E::unreadableArchive()},
        {"control.zip", E::rejected(ArchiveRejection::disallowedPath("sounds/\x01.wav"))},
        {"fifo.zip", E::unreadableArchive()},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf(read(dir / name)), expected);
        EXPECT_TRUE(noWorkFolderLeft());
    }
    // The mismatched member's data named a file two levels up. This checks that no escaped.wav
    // appeared beside the test's folder.
    EXPECT_FALSE(fs::exists(dir.path() + "/../escaped.wav"));
}

TEST_F(ArchiveReaderTest, EncryptedMemberFailsAtOnceInsteadOfPromptingForAPassword) {
    writeText(dir / "manifest.json", "{}");
    // The zip tool's -P option builds a password-protected member. The reader must report it as
    // unreadable rather than wait on a password prompt.
    ASSERT_TRUE(run("cd " + dir.path() + " && zip -q -P secret enc.zip manifest.json"));
    EXPECT_EQ(errorOf(read(dir / "enc.zip")), ArchiveReadError::unreadableArchive());
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST_F(ArchiveReaderTest, ArchiveSizeLimitIsCheckedBeforeAnythingIsCopied) {
    const std::string atLimit = dir / "at-limit.zip";
    const std::string overLimit = dir / "over-limit.zip";
    // Each comma expression first creates the file empty, then hands its path to resize_file,
    // which grows it to the exact byte count.
    fs::resize_file((writeText(atLimit, ""), atLimit), ArchiveReader::maxArchiveBytes);
    fs::resize_file((writeText(overLimit, ""), overLimit), ArchiveReader::maxArchiveBytes + 1);
    // One byte over maxArchiveBytes is refused by size as totalTooLarge, before the content is
    // looked at as a zip.
    EXPECT_EQ(errorOf(read(overLimit)), ArchiveReadError::rejected(ArchiveRejection::totalTooLarge()));
    // At the limit the size passes; the zeros then fail as a zip.
    EXPECT_EQ(errorOf(read(atLimit)), ArchiveReadError::unreadableArchive());
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST_F(ArchiveReaderTest, ExtractionThatOutgrowsItsListingIsStopped) {
    // A member listed as 1,000 bytes whose data inflates to 120 MiB: the listing passes, the
    // watchdog must stop the extraction.
    writeText(dir / "a.wav", "");
    // 125829120 bytes is 120 × 1024 × 1024, the 120 MiB of zeros the comment names, which
    // compresses to very little.
    fs::resize_file(dir / "a.wav", 125829120);
    writeText(dir / "manifest.json", "{}");
    ASSERT_TRUE(
        run("cd " + dir.path() +
            " && mkdir -p sounds && mv a.wav sounds/ && zip -q -X bomb.zip manifest.json sounds/a.wav"));
    // Patches the archive in place. For each zip central directory header, found by its PK\x01\x02
    // signature, the name length is read at offset 28 and the name at offset 46. When that name is
    // sounds/a.wav, the uncompressed size at offset 24 is overwritten with 1000.
    ASSERT_TRUE(
        run("python3 -c \"import sys,struct\n"
            "p=sys.argv[1];b=bytearray(open(p,'rb').read())\n"
            "i=b.find(b'PK\\x01\\x02')\n"
            "while i>=0:\n"
            "  n=struct.unpack_from('<H',b,i+28)[0]\n"
            "  if b[i+46:i+46+n]==b'sounds/a.wav': struct.pack_into('<I',b,i+24,1000)\n"
            "  i=b.find(b'PK\\x01\\x02',i+4)\n"
            "open(p,'wb').write(b)\" " +
            (dir / "bomb.zip")));
    // The listing now reports 1000 bytes for the member, so only the check during extraction can
    // catch the growth, and it reports totalTooLarge.
    EXPECT_EQ(errorOf(read(dir / "bomb.zip")), ArchiveReadError::rejected(ArchiveRejection::totalTooLarge()));
    EXPECT_TRUE(noWorkFolderLeft());
}

TEST(ArchiveListing, ParsesTheLongFormatAndRefusesAnythingElse) {
    // A zipinfo-style long listing: a header with the entry count, one line per member, then a
    // totals line.
    const std::string good =
        "Archive:  in.zip\n"
        "Zip file size: 1786 bytes, number of entries: 3\n"
        "-rw-r--r--  3.0 unx        8 t-        8 stor 26-Dec-16 09:24 manifest.json\n"
        "drwxr-xr-x  3.0 unx        0 b-        0 stor 26-Dec-16 09:24 sounds/\n"
        "-rw-r--r--  3.0 unx        5 b-        5 stor 26-Dec-16 09:24   lead.wav\n"
        "3 files, 13 bytes uncompressed, 13 bytes compressed:  0.0%\n";
    const auto entries = ArchiveReader::parseListing(good);
    ASSERT_TRUE(entries);
    const std::vector<ArchiveEntry> expected{
        {"manifest.json", 8, false, false}, {"sounds/", 0, true, false}, {"  lead.wav", 5, false, false}};
    EXPECT_EQ(*entries, expected);

    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Each bad text breaks one thing: a word where the file count belongs, an entry count of 217,
    // a missing "number of entries" label, an unknown type character, a negative size, a malformed
    // date, a member line with no name, and empty text.
    const std::string bad[] = {
        replaced("3 files,", "three files,"),
        replaced("number of entries: 3", "number of entries: 217"),
        replaced("number of entries: 3", "entries: 3"),
        replaced("-rw-r--r--  3.0 unx        8", "?rw-r--r--  3.0 unx        8"),
        replaced("        8 t-", "       -8 t-"),
        replaced("26-Dec-16 09:24 manifest", "26Dec16 09:24 manifest"),
        "Zip file size: 22 bytes, number of entries: 1\n-rw-r--r--  3.0 unx 8 t- 8 stor 26-Dec-16 09:24\n1 "
        "file\n",
        "",
    };
    for (const auto& text : bad)
        EXPECT_FALSE(ArchiveReader::parseListing(text)) << text;
    // An archive with no entries is still a valid listing.
    EXPECT_TRUE(ArchiveReader::parseListing("Zip file size: 22 bytes, number of entries: 0\n0 files\n"));
}

TEST(ArchiveListing, ExtractedTreeMustMatchTheListingExactly) {
    const std::vector<ArchiveEntry> listed{{"manifest.json", 8, false, false},
                                           {"sounds/a.wav", 5, false, false}};
    const std::vector<ArchiveEntry> same{
        {"manifest.json", 8, false, false}, {"sounds/", 0, true, false}, {"sounds/a.wav", 5, false, false}};
    // A folder implied by a listed file, such as sounds/ for sounds/a.wav, may appear in the
    // extracted tree without being listed.
    EXPECT_TRUE(ArchiveReader::matchesListing(listed, same));
    // A decomposed name matches its precomposed listing.
    EXPECT_TRUE(ArchiveReader::matchesListing({{"sounds/\xC3\xA9.wav", 1, false, false}},
                                              {{"sounds/e\xCC\x81.wav", 1, false, false}}));
    EXPECT_TRUE(ArchiveReader::matchesListing({{"sounds/", 0, true, false}}, {{"sounds/", 0, true, false}}));
    // Each of these is refused: a missing member, a changed size, an extra file, an extra folder,
    // and a member that turned into a symlink.
    const std::vector<std::vector<ArchiveEntry>> different{
        {{"manifest.json", 8, false, false}},
        {{"manifest.json", 8, false, false}, {"sounds/a.wav", 6, false, false}},
        {{"manifest.json", 8, false, false},
         {"sounds/a.wav", 5, false, false},
         {"sounds/b.wav", 1, false, false}},
        {{"manifest.json", 8, false, false}, {"sounds/a.wav", 5, false, false}, {"extra/", 0, true, false}},
        {{"manifest.json", 8, false, false}, {"sounds/a.wav", 0, false, true}},
    };
    for (const auto& extracted : different)
        EXPECT_FALSE(ArchiveReader::matchesListing(listed, extracted));
}

TEST(ArchiveWalk, RefusesDeepNestingOddFilesAndKeepsLinksUnfollowed) {
    TempDir dir;
    fs::create_directories(dir / "deep/a/b/c/d");
    std::vector<ArchiveEntry> entries;
    // The nesting deep/a/b/c/d is refused by the walk as a content mismatch.
    EXPECT_EQ(ArchiveReader::collectEntries(dir / "deep", "", 0, entries),
              ArchiveReadError::contentMismatch());

    fs::create_directories(dir / "odd/sounds");
    // A FIFO named like a sound is refused by its relative path.
    ASSERT_EQ(::mkfifo((dir / "odd/sounds/pipe.wav").c_str(), 0600), 0);
    entries.clear();
    EXPECT_EQ(ArchiveReader::collectEntries(dir / "odd", "", 0, entries),
              ArchiveReadError::rejected(ArchiveRejection::disallowedPath("sounds/pipe.wav")));

    fs::create_directories(dir / "links");
    fs::create_symlink("/etc", dir / "links/etc");
    entries.clear();
    // A symlink is recorded with its link flag set and size 0, and nothing under /etc is listed.
    EXPECT_EQ(ArchiveReader::collectEntries(dir / "links", "", 0, entries), std::nullopt);
    EXPECT_EQ(entries, (std::vector<ArchiveEntry>{{"etc", 0, false, true}}));
}

TEST(ArchiveWorkFolder, LockedFoldersAreStillRemoved) {
    TempDir dir;
    const std::string work = dir / "work";
    fs::create_directories(work + "/content/sounds");
    writeText(work + "/content/sounds/a.wav", "x");
    fs::create_symlink("/etc", work + "/content/etc-link");
    ::chmod((work + "/content/sounds").c_str(), 0);
    ::chmod((work + "/content").c_str(), 0500);
    ArchiveReader::removeWorkDirectory(work);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::exists("/etc/passwd"));
}

TEST(ArchiveWriterTest, PacksAtTheRootAndReplacesTheDestinationOnlyOnSuccess) {
    TempDir dir;
    fs::create_directories(dir / "work/set/sounds");
    writeText(dir / "work/set/manifest.json", "{}");
    writeText(dir / "work/set/sounds/x.caf", "abc");
    const std::string dest = dir / "out.tappinoset";
    writeText(dest, "old");
    // The set folder's contents go to the archive root, so names carry no set/ prefix, and the old
    // destination is replaced.
    EXPECT_EQ(ArchiveWriter::createZip(dir / "work/set", dir / "work", dest), std::nullopt);
    const auto entries = ArchiveReader::listEntries(dest);
    ASSERT_TRUE(entries);
    std::vector<std::string> names;
    for (const auto& e : *entries)
        names.push_back(e.path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "sounds/", "sounds/x.caf"}));

    // A missing source fails without creating the destination, and the failure is not flagged
    // fromPlatform.
    const auto failure = ArchiveWriter::createZip(dir / "missing", dir / "work2", dir / "other.tappinoset");
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->fromPlatform);
    EXPECT_FALSE(fs::exists(dir / "other.tappinoset"));
}

// A start's clearing of leftovers takes the work folders of an interrupted run and passes those
// that a process of the program (another test program, a run still ending) is working in.
TEST_F(ArchiveReaderTest, LeftoverWorkFoldersGoWhileFoldersInUseStay) {
    // Three folders carry the work-folder prefix: one made through makePrivateTempFolder, one held
    // by an exclusive flock on an open descriptor, and one left with a half-written file.
    const std::string prefix(SoundSetArchive::workFolderPrefix);
    const auto mine = makePrivateTempFolder(prefix);
    ASSERT_TRUE(mine);
    const std::string another = tmp / (prefix + "held-by-another-process");
    const std::string leftover = tmp / (prefix + "left-by-a-kill");
    ASSERT_TRUE(fs::create_directory(another) && fs::create_directory(leftover));
    writeText(leftover + "/in.zip", "half");
    const int other = ::open(another.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    // Only the leftover is removed, so the count is 1. Both the flocked folder and this process's
    // own folder survive.
    EXPECT_EQ(StoreCleanup::removeWorkFolders(tmp.path()), 1);
    EXPECT_TRUE(fs::exists(*mine));
    EXPECT_TRUE(fs::exists(another));
    EXPECT_FALSE(fs::exists(leftover));

    ::close(other);
    // Once the lock is closed and this process's folder is removed, the formerly held folder is
    // the single leftover counted.
    ArchiveReader::removeWorkDirectory(*mine);
    EXPECT_EQ(StoreCleanup::removeWorkFolders(tmp.path()), 1);
    EXPECT_TRUE(noWorkFolderLeft());
}

}  // namespace
}  // namespace tappino
