/*
 * Builds small zips in a temporary folder, extracts them with ZipArchive and compares the
 * resulting files, refusals and messages. The zips are written by ZipArchive itself, by minizip
 * directly when names or attributes must be exact, or by changing bytes of a finished zip. The
 * fixture's extract() opens, extracts and closes with a new ZipArchive on each call. Tests steer
 * it through delegate and limits, and read the outcome from its return value, refused, the
 * delegate's lists and the files below out.
 */
#include "core/zip/ZipArchive.h"
#include "core/support/TempDir.h"
#include "platform/foundation/Configuration.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace zip_archive_test {

// For a link, content holds the path that the link points to.
struct RawEntry {
    std::string name;
    std::string content;
    bool link = false;
};

// Writes a zip with stored (uncompressed) entries, names exactly as given.
void writeRawZip(const std::string& path, const std::vector<RawEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const RawEntry& entry : entries) {
        zip_fileinfo info{};
        // Zip keeps the Unix file mode in the upper 16 bits of the external attributes. S_IFLNK |
        // 0777 is 0xA1FF, so the field becomes 0xA1FF0000.
        if (entry.link) info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
        // Method 0 stores the bytes unchanged, which lets tests find and alter the content as
        // plain text. The value (3 << 8) | 20 names Unix as the creating system, so that the upper
        // attribute bits count as a Unix mode.
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                          -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                          (3 << 8) | 20, 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.content.data(), unsigned(entry.content.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Keeps what the archive reports and asks, and gives one fixed answer to every overwrite question.
// The default answer is no.
class RecordingDelegate : public ZipArchiveDelegate {
public:
    void errorMessage(const std::string& message) override { messages.push_back(message); }
    bool overWriteOperation(const std::string& path) override {
        asked.push_back(path);
        return allowOverwrite;
    }
    std::vector<std::string> messages;
    std::vector<std::string> asked;
    bool allowOverwrite = false;
};

class ZipArchiveTest : public ::testing::Test {
protected:
    // Returns false when either opening or extracting fails. If opening fails, refused keeps the
    // value of the call before.
    bool extract(const std::string& zip, const std::optional<std::string>& type, bool overWrite,
                 const std::string& password = "") {
        ZipArchive archive;
        archive.setDelegate(delegate);
        if (limits) archive.setLimits(*limits);
        // An empty password stands for no password and picks the other overload.
        if (!(password.empty() ? archive.unzipOpenFile(zip) : archive.unzipOpenFile(zip, password))) return false;
        const bool extracted = archive.unzipFileTo(out.string(), type, overWrite);
        // Copied out here because the archive ends with this function.
        refused = archive.refusedEntries();
        // Closing has to succeed even after a failed extraction.
        EXPECT_TRUE(archive.unzipCloseFile());
        return extracted;
    }
    // Lists folders as well as files, relative to root. A missing root gives an empty list, so
    // tests needn't care whether a failed extraction created the folder.
    std::vector<std::string> filesBelow(const fs::path& root) {
        std::vector<std::string> names;
        if (!fs::exists(root)) return names;
        for (const auto& item : fs::recursive_directory_iterator(root))
            names.push_back(fs::relative(item.path(), root).string());
        // Directory iteration has no fixed order, so the names are sorted to compare with literal
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay before out, whose initial value is built from it.
    TempDir dir;
    fs::path out = dir.path() / "out";
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::string> refused;
    // When empty, the archive keeps the limits it starts with.
    std::optional<ZipLimits> limits;
};

bool anyMessageHas(const std::vector<std::string>& messages, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&text](const std::string& message) { return message.find(text) != std::string::npos; });
}

TEST_F(ZipArchiveTest, WritesEntriesThatExtractWithTheirNamesContentAndDates) {
    const std::string source = dir.file("take.mp3");
    writeWholeFile(source, std::string(10000, 'z') + "tail");
    // Fifty hours back, so a file dated by the moment of extraction would miss the tolerance of
    // two seconds by far.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(50);
    fs::last_write_time(source, stamp);
    const std::string zip = dir.file("result.zip");
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.createZipFile2(zip));
        EXPECT_TRUE(archive.addFileToZip(source, "1-1.mp3"));
        EXPECT_TRUE(archive.addFileToZip(source, "1-2.mp3"));
        // A source that doesn't exist still counts as added and gives an entry of zero length.
        EXPECT_TRUE(archive.addFileToZip(dir.file("missing.mp3"), "empty.mp3"));
        EXPECT_TRUE(archive.closeZipFile2());
        // After a successful close no zip is open, so a second close and a late add both report
        // failure.
        EXPECT_FALSE(archive.closeZipFile2());
        EXPECT_FALSE(archive.addFileToZip(source, "late.mp3"));
    }
    ASSERT_TRUE(extract(zip, "zip", true));
    EXPECT_EQ(filesBelow(out), (std::vector<std::string>{"1-1.mp3", "1-2.mp3", "empty.mp3"}));
    EXPECT_EQ(readWholeFile(out / "1-2.mp3"), readWholeFile(source));
    EXPECT_EQ(readWholeFile(out / "empty.mp3"), "");
    const auto seconds = [](fs::file_time_type t) {
        return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    };
    // Zip dates have a resolution of two seconds.
    EXPECT_NEAR(seconds(fs::last_write_time(out / "1-1.mp3")), seconds(stamp), 2);
    EXPECT_EQ(fs::last_write_time(out / "1-1.mp3"), fs::last_write_time(out / "1-2.mp3"));
}

TEST_F(ZipArchiveTest, AnalysisArchiveEntriesBecomeNumberedLog2Files) {
    const std::string zip = dir.file("12.zip");
    // Without a type, or with "log", entry names are ignored and files are numbered in archive
    // order: b becomes 1.wav.log2, a becomes 2.wav.log2. The third name therefore can't lead out
    // of the folder and isn't refused.
    writeRawZip(zip, {{"b", "first"}, {"a", "second"}, {"../c", "third"}});
    fs::create_directories(out);
    writeWholeFile(out / "1.wav.log2", "old");
    // The second pass extracts over the files of the first, so it also covers replacing all three.
    for (const std::optional<std::string>& type : {std::optional<std::string>{}, std::optional<std::string>{"log"}}) {
        ASSERT_TRUE(extract(zip, type, true));
        EXPECT_EQ(filesBelow(out), (std::vector<std::string>{"1.wav.log2", "2.wav.log2", "3.wav.log2"}));
        EXPECT_EQ(readWholeFile(out / "1.wav.log2"), "first");
        EXPECT_EQ(readWholeFile(out / "3.wav.log2"), "third");
    }
}

TEST_F(ZipArchiveTest, ExistingFilesAreReplacedUnlessTheDelegateDeclines) {
    const std::string zip = dir.file("a.zip");
    writeRawZip(zip, {{"x", "new"}});
    fs::create_directories(out);
    writeWholeFile(out / "1.wav.log2", "old");

    // Declining keeps the old file but doesn't count as a failure: the extraction still returns
    // true.
    ASSERT_TRUE(extract(zip, std::nullopt, false));
    EXPECT_EQ(readWholeFile(out / "1.wav.log2"), "old");
    // The delegate is asked once, with the full path of the target and not the entry's name.
    EXPECT_EQ(delegate->asked, std::vector<std::string>{(out / "1.wav.log2").string()});

    delegate->allowOverwrite = true;
    ASSERT_TRUE(extract(zip, std::nullopt, false));
    EXPECT_EQ(readWholeFile(out / "1.wav.log2"), "new");

    writeWholeFile(out / "1.wav.log2", "old");
    delegate = nullptr;  // without a delegate, existing files are replaced
    ASSERT_TRUE(extract(zip, std::nullopt, false));
    EXPECT_EQ(readWholeFile(out / "1.wav.log2"), "new");
}

TEST_F(ZipArchiveTest, KeptNamesFollowBackslashFoldersAndFolderEntries) {
    const std::string zip = dir.file("paper.zip");
    // With type "zip" names are kept: backslashes separate folders, a name ending in a slash makes
    // an empty folder, and a leading "./" drops out.
    writeRawZip(zip, {{"paper\\audio\\1.mp3", "sound"}, {"pictures/", ""}, {"./paper.xml", "<x/>"}});
    ASSERT_TRUE(extract(zip, "zip", true));
    EXPECT_EQ(filesBelow(out), (std::vector<std::string>{"paper", "paper.xml", "paper/audio", "paper/audio/1.mp3",
                                                         "pictures"}));
    EXPECT_EQ(readWholeFile(out / "paper/audio/1.mp3"), "sound");
    EXPECT_TRUE(fs::is_directory(out / "pictures"));
}

TEST_F(ZipArchiveTest, EntriesLeavingTheFolderAreRefusedAndReported) {
    const fs::path outside = dir.path() / "outside";
    const std::string zip = dir.file("hostile.zip");
    // Five ways out of the folder: a parent step, an absolute path, a parent step hidden behind a
    // folder, a backslash form and a symbolic link. In a/../../y the first step back only cancels
    // a, and the second leaves out.
    writeRawZip(zip, {{"../x", "up"},
                      {outside.string() + "/abs", "absolute"},
                      {"a/../../y", "sneaky"},
                      {"..\\z", "backslash"},
                      {"link", outside.string(), true},
                      {"ok.txt", "fine"}});
    // One refused entry makes the result false, yet the entries that are in order are still
    // written.
    EXPECT_FALSE(extract(zip, "zip", true));
    EXPECT_EQ(refused.size(), 5u);
    EXPECT_EQ(filesBelow(out), std::vector<std::string>{"ok.txt"});
    // Looks one level higher than out, where ../x, y and z would have landed.
    EXPECT_EQ(filesBelow(dir.path()), (std::vector<std::string>{"hostile.zip", "out", "out/ok.txt"}));
    EXPECT_EQ(delegate->messages.size(), 5u);
}

TEST_F(ZipArchiveTest, PasswordProtectedEntriesNeedTheirPassword) {
    const std::string source = dir.file("answer.txt");
    writeWholeFile(source, "A#@#B#@#C");
    const std::string zip = dir.file("secret.zip");
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.createZipFile2(zip, "pupil-pass"));
        ASSERT_TRUE(archive.addFileToZip(source, "answer.txt"));
        ASSERT_TRUE(archive.closeZipFile2());
    }
    // The text must not be readable in the zip, which shows that the password really encrypted the
    // content.
    EXPECT_EQ(readWholeFile(zip).find("A#@#B"), std::string::npos);
    EXPECT_FALSE(extract(zip, "zip", true, "wrong"));
    EXPECT_FALSE(extract(zip, "zip", true));
    // Both failed attempts must leave nothing behind, neither garbled text nor an empty file.
    EXPECT_EQ(filesBelow(out), std::vector<std::string>{});
    ASSERT_TRUE(extract(zip, "zip", true, "pupil-pass"));
    EXPECT_EQ(readWholeFile(out / "answer.txt"), "A#@#B#@#C");
}

TEST_F(ZipArchiveTest, DamagedEntryFailsWithoutLeavingAFile) {
    const std::string zip = dir.file("damaged.zip");
    writeRawZip(zip, {{"good", "intact"}, {"bad", "payload-to-damage"}});
    std::string bytes = readWholeFile(zip);
    // Changes one letter of the stored data but not its length, so only the checksum can reveal
    // the damage.
    bytes[bytes.find("payload")] = 'P';
    writeWholeFile(zip, bytes);
    EXPECT_FALSE(extract(zip, "zip", true));
    // The entry before the damaged one was complete and stays.
    EXPECT_EQ(filesBelow(out), std::vector<std::string>{"good"});
    EXPECT_FALSE(delegate->messages.empty());
}

// The reader stops where the entry's data stops; the checksum alone was never compared when that
// came before the declared length, so a damaged stream that ended early passed as whole.
TEST_F(ZipArchiveTest, AnEntryEndingBeforeItsDeclaredLengthFails) {
    const std::string zip = dir.file("short.zip");
    writeRawZip(zip, {{"bad", "payload"}});
    std::string bytes = readWholeFile(zip);
    // Raises the low byte of a declared length from 7, the size of "payload", to 8. The assertion
    // stops the change if the offset doesn't point at that length.
    const auto growDeclaredLength = [&bytes](const std::string& signature, size_t offset) {
        const size_t at = bytes.find(signature) + offset;
        ASSERT_EQ(bytes[at], 7);
        bytes[at] = 8;
    };
    // The uncompressed length stands at offset 22 of the local header and 24 of the directory
    // entry. Both are raised so that they agree, while the compressed length stays 7 and the data
    // ends one byte early.
    growDeclaredLength(std::string("PK\x03\x04", 4), 22);
    growDeclaredLength(std::string("PK\x01\x02", 4), 24);
    writeWholeFile(zip, bytes);
    EXPECT_FALSE(extract(zip, "zip", true));
    EXPECT_TRUE(filesBelow(out).empty());
    EXPECT_FALSE(delegate->messages.empty());
}

TEST_F(ZipArchiveTest, ReadingFailsForEmptyMissingOrUnopenedArchives) {
    const std::string zip = dir.file("empty.zip");
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.createZipFile2(zip));
        ASSERT_TRUE(archive.closeZipFile2());
    }
    // A valid zip without entries opens to nothing and counts as a failed extraction.
    EXPECT_FALSE(extract(zip, "zip", true));
    EXPECT_FALSE(extract(dir.file("missing.zip"), "zip", true));
    ZipArchive archive;
    EXPECT_FALSE(archive.unzipFileTo(out.string(), "zip", true));
    // Closing when nothing was opened is no error, so callers may close without checking first.
    EXPECT_TRUE(archive.unzipCloseFile());
}

TEST_F(ZipArchiveTest, ReleasingTheObjectClosesAZipBeingWritten) {
    const std::string source = dir.file("f.txt");
    writeWholeFile(source, "kept");
    // The block below ends without closeZipFile2. The destructor has to finish the zip, because a
    // zip without its closing directory can't be read.
    const std::string zip = dir.file("unclosed.zip");
    {
        ZipArchive archive;
        ASSERT_TRUE(archive.createZipFile2(zip));
        ASSERT_TRUE(archive.addFileToZip(source, "f.txt"));
    }
    ASSERT_TRUE(extract(zip, "zip", true));
    EXPECT_EQ(readWholeFile(out / "f.txt"), "kept");
}

TEST_F(ZipArchiveTest, ExtractionStopsAtTheCountAndSizeLimitsWithAReason) {
    const std::string zip = dir.file("big.zip");
    // The sizes are 600, 600 and 1 bytes, 1201 in total, and each row's limits are chosen around
    // these numbers.
    writeRawZip(zip, {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}, {"c", "c"}});
    struct Case {
        const char* name;
        ZipLimits limits;
        std::vector<std::string> files;
        const char* reason;
    };
    // Limits are given as entries, bytes per entry and total bytes. A total of 1000 lets a through
    // at 600, but b would bring it to 1200. The last row equals the real numbers exactly and
    // passes, so a limit is the highest value still allowed.
    const std::vector<Case> cases{
        {"entry count", {2, 1000, 10000}, {"a", "b"}, "more than 2 entries"},
        {"entry size", {10, 500, 10000}, {}, "more than the limit of 500 bytes"},
        {"total size", {10, 1000, 1000}, {"a"}, "past its limit of 1000 bytes"},
        {"all within", {3, 600, 1201}, {"a", "b", "c"}, nullptr},
    };
    for (const Case& c : cases) {
        // Each row compares the whole folder, so files and messages of the row before must be
        // gone.
        fs::remove_all(out);
        delegate->messages.clear();
        limits = c.limits;
        EXPECT_EQ(extract(zip, "zip", true), c.reason == nullptr) << c.name;
        EXPECT_EQ(filesBelow(out), c.files) << c.name;
        if (c.reason) {
            EXPECT_TRUE(anyMessageHas(delegate->messages, c.reason)) << c.name;
        }
    }

}

TEST_F(ZipArchiveTest, LimitsComeFromTheConfigurationAndDefaultGenerously) {
    const ZipLimits defaults = ZipLimits::fromConfiguration(fnd::Configuration());
    // 100u << 20 is 104857600 bytes, or 100 MiB, and 1u << 30 below is 1 GiB.
    EXPECT_GE(defaults.maxEntryBytes, 100u << 20) << "a paper package's recordings fit";
    EXPECT_GE(defaults.maxEntries, 1000u);
    EXPECT_LT(defaults.maxTotalBytes, 1u << 30) << "a zip bomb writing a gibibyte is refused";
    const ZipLimits configured = ZipLimits::fromConfiguration(
        fnd::Configuration(nlohmann::json{{"zip", {{"maxEntries", 5}, {"maxTotalBytes", -1}}}}, nullptr));
    EXPECT_EQ(configured.maxEntries, 5u);
    // A key that the configuration leaves out keeps its default.
    EXPECT_EQ(configured.maxEntryBytes, defaults.maxEntryBytes);
    // A negative number becomes 0. Converted directly to an unsigned type, -1 would turn into the
    // largest possible limit.
    EXPECT_EQ(configured.maxTotalBytes, 0u);
}

TEST_F(ZipArchiveTest, AnEntryThatCannotBeCreatedFailsTheExtraction) {
    const std::string zip = dir.file("blocked.zip");
    writeRawZip(zip, {{"blocked/inside.txt", "content"}});
    fs::create_directories(out);
    // A plain file takes the name that the entry needs for its folder, so neither the folder nor
    // the file in it can be created.
    writeWholeFile(out / "blocked", "a file where a folder should be");
    EXPECT_FALSE(extract(zip, "zip", true));
    EXPECT_TRUE(anyMessageHas(delegate->messages, "Cannot create blocked/inside.txt"));
}

TEST_F(ZipArchiveTest, ExistingLinksInTheTargetFolderAreNeverFollowed) {
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(outside);
    writeWholeFile(outside / "victim", "untouched");
    fs::create_directories(out);
    // If this link were followed, the entry sub/victim would overwrite the victim file outside.
    fs::create_directory_symlink(outside, out / "sub");
    // Sits at the entry's name plus .part. Opening that name for writing without care for links
    // would empty the victim.
    fs::create_symlink(outside / "victim", out / "t.txt.part");
    const std::string zip = dir.file("links.zip");
    writeRawZip(zip, {{"sub/victim", "through a folder link"}, {"t.txt", "through a stale part link"}});
    EXPECT_FALSE(extract(zip, "zip", true));
    // Only the entry below the linked folder is refused. The leftover .part link doesn't put t.txt
    // on this list.
    EXPECT_EQ(refused, std::vector<std::string>{"sub/victim"});
    EXPECT_EQ(readWholeFile(outside / "victim"), "untouched");
    EXPECT_EQ(filesBelow(outside), std::vector<std::string>{"victim"});
}

TEST_F(ZipArchiveTest, AnEntryThatCannotBeOpenedSaysWhy) {
    const std::string zip = dir.file("method.zip");
    writeRawZip(zip, {{"packed.bin", "not really LZMA"}});
    // The compression method of the entry, in its local header and in the directory, becomes LZMA (14).
    std::string bytes = readWholeFile(zip);
    // The method is a two-byte field at offset 8 of the local header and 10 of the directory
    // entry. Stored entries have method 0, so setting the low byte alone gives 14.
    bytes[bytes.find("PK\x03\x04") + 8] = 14;
    bytes[bytes.find("PK\x01\x02") + 10] = 14;
    writeWholeFile(zip, bytes);
    EXPECT_FALSE(extract(zip, "zip", true));
    EXPECT_TRUE(anyMessageHas(delegate->messages, "Error occurs"));
    EXPECT_TRUE(anyMessageHas(delegate->messages, "packed.bin: compressed with method 14"));
}

// Any single damaged byte either still extracts intact entries or fails;
// no partial file is left behind and nothing lands outside the folder.
TEST_F(ZipArchiveTest, DamagedArchivesLeaveNoPartialFiles) {
    const std::string source = dir.file("answer.txt");
    writeWholeFile(source, std::string(300, 'q') + "answer");
    const std::string zip = dir.file("answers.zip");
    // Runs once on a plain and once on an encrypted zip, since the two have different bytes to
    // damage.
    for (const std::string password : {"", "pw"}) {
        {
            ZipArchive archive;
            ASSERT_TRUE(password.empty() ? archive.createZipFile2(zip) : archive.createZipFile2(zip, password));
            ASSERT_TRUE(archive.addFileToZip(source, "a/answer.txt"));
            ASSERT_TRUE(archive.closeZipFile2());
        }
        const std::string good = readWholeFile(zip);
        for (size_t i = 0; i < good.size(); ++i) {
            std::string damaged = good;
            // XOR with a value other than zero changes the byte in every case: 'q' (0x71) becomes
            // 'P' (0x50).
            damaged[i] = static_cast<char>(damaged[i] ^ 0x21);
            writeWholeFile(zip, damaged);
            // Removes the result of the previous position, so what is found afterwards comes from
            // this damage alone.
            fs::remove_all(out);
            const bool extracted = extract(zip, "zip", true, password);
            for (const std::string& name : filesBelow(out)) {
                EXPECT_EQ(name.find(".part"), std::string::npos) << i;
                // Damage may hit the name itself and the file then appears under another one, so
                // content is compared only under the expected name and only when success was
                // reported.
                if (extracted && name == "a/answer.txt") {
                    EXPECT_EQ(readWholeFile(out / name), readWholeFile(source)) << i;
                }
            }
        }
        // Counts everything in the temporary folder: the source, the zip, out if it exists, and
        // what it holds. With a/answer.txt extracted that is 2 + 2 + 1 = 5. Since the loop clears
        // only out, a stray file from any position would still be here.
        EXPECT_EQ(filesBelow(dir.path()).size(), 2u + filesBelow(out).size() + (fs::exists(out) ? 1 : 0));
    }
}

}  // namespace zip_archive_test
