/*
 * Writes courseware packages with CoursewareWriter and reads them back through the lesson
 * information, sentence information and extraction functions. A reader starts at the trailer at
 * the end of the file, then goes through a top table and a second table to the sentence table, and
 * its result code names the level that failed. The parameterized tests run for the plain and the
 * locked layout; the later ones use mostly the plain readers on long texts, unwritable targets and
 * malformed packages.
 */
#include "core/package/CoursewareReader.h"
#include "core/package/CoursewareWriter.h"
#include "core/package/PackageFile.h"
#include "core/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace courseware_reader_test {

using WrittenSentence = CoursewareWriter::Sentence;

// The three sentences cover the combinations of recordings: both, WAV only and MP3 only. The third
// also carries a model without a WAV, which extraction must drop. The empty text and the negative
// number check that neither is taken for an error.
CoursewareWriter::Content sampleContent() {
    CoursewareWriter::Content content;
    content.text1 = "Book One";
    content.number1 = 7;
    content.text2 = "";
    content.number2 = -3;
    content.text3 = "第一课 Hello";
    content.number3 = 123456;
    content.sentences = {
        {"MP3-one", "RIFF-one", "model-one", "Hello, Tom.", "你好，汤姆。", "Amy", 1, 3},
        {"", "RIFF-two", "model-two", "Good morning.", "", "", 2, 4},
        {"MP3-three", "", "model-ignored", "Bye!", "再见！", "老师", 3, 1},
    };
    return content;
}

// Both layouts have readers with the same signatures, so one test body can run on either. The
// locked flag has to agree with the function pointers, because it decides how the package is
// written.
struct Variant {
    bool locked;
    int (*info)(const char*, CoursewareInfo*);
    int (*sentenceInfo)(const char*, int, CoursewareSentenceInfo*);
    int (*extract)(const char*, int, int*, const char*, const char*, const char*);
};

const Variant kPlain{false, Courseware_info_Get_V002, Courseware_sentence_info_Get_V002, Courseware_sentence_Get_V002};
const Variant kLocked{true, Courseware_info_Get_V002_lock, Courseware_sentence_info_Get_V002_lock,
                      Courseware_sentence_Get_V002_lock};

class CoursewareReaderTest : public ::testing::TestWithParam<Variant> {
protected:
    // Uses EXPECT because the fatal ASSERT macros work only in functions that return void.
    std::string writePackage(const CoursewareWriter::Content& content, bool locked) {
        const std::string path = dir.file(locked ? "locked.pkg" : "plain.pkg");
        EXPECT_TRUE(CoursewareWriter::writeFile(path, CoursewareWriter::build(content, locked)));
        return path;
    }
    // The target names are the same on each call, so files from an earlier sentence stay until the
    // test removes or overwrites them.
    int extract(const Variant& v, const std::string& package, int sentence, int* written) {
        return v.extract(package.c_str(), sentence, written, dir.file("s.mp3").c_str(), dir.file("s.wav").c_str(),
                         dir.file("s.wav.meta-modc3").c_str());
    }
    bool exists(const std::string& name) { return std::filesystem::exists(dir.file(name)); }

    TempDir dir;
};

TEST_P(CoursewareReaderTest, RoundTripsLessonInformationAndSentenceTexts) {
    const Variant& v = GetParam();
    const auto content = sampleContent();
    const std::string package = writePackage(content, v.locked);

    CoursewareInfo info{};
    ASSERT_EQ(v.info(package.c_str(), &info), kCoursewareOk);
    EXPECT_STREQ(info.text1, "Book One");
    EXPECT_EQ(info.number1, 7);
    EXPECT_STREQ(info.text2, "");
    EXPECT_EQ(info.number2, -3);
    EXPECT_STREQ(info.text3, "第一课 Hello");
    EXPECT_EQ(info.number3, 123456);
    EXPECT_EQ(info.sentenceCount, 3);

    // An MP3 counts 1 and a WAV counts 2, so the sentences give 1 + 2 = 3, 2 and 1. The model does
    // not count: the third sentence has one and still gives 1.
    const int flags[] = {3, 2, 1};
    for (int n = 1; n <= 3; ++n) {
        // Sentence numbers start at 1, the vector at 0.
        const WrittenSentence& expected = content.sentences[size_t(n - 1)];
        CoursewareSentenceInfo s{};
        ASSERT_EQ(v.sentenceInfo(package.c_str(), n, &s), kCoursewareOk) << n;
        EXPECT_EQ(s.text, expected.text);
        EXPECT_EQ(s.nativeText, expected.nativeText);
        EXPECT_EQ(s.roleText, expected.role);
        EXPECT_EQ(s.part, expected.part);
        EXPECT_EQ(s.syllables, expected.syllables);
        EXPECT_EQ(s.audioFlags, flags[n - 1]);
    }
}

TEST_P(CoursewareReaderTest, ExtractsOnlyThePartsASentenceHas) {
    const Variant& v = GetParam();
    const std::string package = writePackage(sampleContent(), v.locked);
    int written = -1;

    ASSERT_EQ(extract(v, package, 1, &written), kCoursewareOk);
    // written uses the same values as audioFlags, so 3 means that both recordings were stored.
    EXPECT_EQ(written, 3);
    EXPECT_EQ(readWholeFile(dir.file("s.mp3")), "MP3-one");
    EXPECT_EQ(readWholeFile(dir.file("s.wav")), "RIFF-one");
    EXPECT_EQ(readWholeFile(dir.file("s.wav.meta-modc3")), "model-one");
    // Removed so that its absence after the next call shows that sentence 2 wrote no MP3. The WAV
    // stays and must be overwritten.
    std::filesystem::remove(dir.file("s.mp3"));

    ASSERT_EQ(extract(v, package, 2, &written), kCoursewareOk);
    EXPECT_EQ(written, 2);
    EXPECT_FALSE(exists("s.mp3"));
    EXPECT_EQ(readWholeFile(dir.file("s.wav")), "RIFF-two");
    std::filesystem::remove(dir.file("s.wav"));
    std::filesystem::remove(dir.file("s.wav.meta-modc3"));

    ASSERT_EQ(extract(v, package, 3, &written), kCoursewareOk);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(readWholeFile(dir.file("s.mp3")), "MP3-three");
    EXPECT_FALSE(exists("s.wav"));
    // Sentence 3 does have a model in the content, but a model is written only together with its
    // WAV.
    EXPECT_FALSE(exists("s.wav.meta-modc3"));
}

TEST_P(CoursewareReaderTest, RefusesSentenceNumbersOutsideTheTable) {
    const Variant& v = GetParam();
    const std::string package = writePackage(sampleContent(), v.locked);
    CoursewareSentenceInfo s{};
    int written = 0;
    // The table holds sentences 1 to 3, so 0 and 4 are the nearest numbers on either side.
    for (int n : {0, 4, -1}) {
        EXPECT_EQ(v.sentenceInfo(package.c_str(), n, &s), kCoursewareNoSentence) << n;
        EXPECT_EQ(extract(v, package, n, &written), kCoursewareNoSentence) << n;
    }
}

TEST_P(CoursewareReaderTest, OtherLayoutIsRefusedByItsTrailer) {
    const Variant& v = GetParam();
    // Written in the layout the reader does not expect; the mismatch has to show at the trailer,
    // before any table is read.
    const std::string package = writePackage(sampleContent(), !v.locked);
    CoursewareInfo info{};
    EXPECT_EQ(v.info(package.c_str(), &info), kCoursewareBadTrailer);
}

TEST_P(CoursewareReaderTest, MissingPackageCannotBeOpened) {
    CoursewareInfo info{};
    EXPECT_EQ(GetParam().info(dir.file("absent.pkg").c_str(), &info), kCoursewareCannotOpen);
    // A directory must be refused as well. Some platforms let a directory be opened for reading
    // and fail only at the first read.
    EXPECT_EQ(GetParam().info(dir.path().c_str(), &info), kCoursewareCannotOpen);
}

TEST_P(CoursewareReaderTest, ReadsAPackageWithoutWritePermission) {
    const Variant& v = GetParam();
    const std::string package = writePackage(sampleContent(), v.locked);
    // Takes write permission away, so a reader that opened the file for update would fail here.
    std::filesystem::permissions(package, std::filesystem::perms::owner_read);
    CoursewareInfo info{};
    EXPECT_EQ(v.info(package.c_str(), &info), kCoursewareOk);
}

// The lambda supplies the test name suffix, so a failure shows which layout it belongs to.
INSTANTIATE_TEST_SUITE_P(Layouts, CoursewareReaderTest, ::testing::Values(kPlain, kLocked),
                         [](const auto& info) { return info.param.locked ? "Locked" : "Plain"; });

// Gives the TEST_F tests the same helpers without a parameter. GetParam must not be called in
// them, since it works only inside TEST_P.
class CoursewareReaderPlainTest : public CoursewareReaderTest {};

TEST_F(CoursewareReaderPlainTest, CutsLongTextsAtCharacterBoundaries) {
    std::string twoByte;
    for (int i = 0; i < 600; ++i) twoByte += "é";  // 1200 bytes: a cut at 1023 would split a character
    // At most 1023 bytes of a text are kept. 2000 bytes are cut to 1023, exactly 1023 pass whole,
    // and the two-byte characters stop at 1022, which is 511 complete ones.
    struct Case {
        std::string text;
        std::string expected;
    } const cases[] = {
        {std::string(2000, 'a'), std::string(1023, 'a')},
        {std::string(1023, 'b'), std::string(1023, 'b')},
        {twoByte, twoByte.substr(0, 1022)},
    };

    for (const Case& c : cases) {
        auto content = sampleContent();
        // The same text goes into the sentence and into the lesson information, because two
        // different readers have to keep the limit.
        content.sentences[0].text = c.text;
        content.text1 = c.text;
        const std::string package = writePackage(content, false);
        CoursewareSentenceInfo s{};
        ASSERT_EQ(Courseware_sentence_info_Get_V002(package.c_str(), 1, &s), kCoursewareOk);
        EXPECT_EQ(std::string(s.text), c.expected);
        CoursewareInfo info{};
        ASSERT_EQ(Courseware_info_Get_V002(package.c_str(), &info), kCoursewareOk);
        EXPECT_EQ(std::string(info.text1), c.expected);
    }
}

TEST_F(CoursewareReaderPlainTest, UnwritableModelLeavesNoRecordingBehind) {
    const std::string package = writePackage(sampleContent(), false);
    int written = -1;
    // Only the model's directory is missing. The MP3 is already stored by then, so written is 1,
    // but the WAV must not remain without its model, neither under its final name nor as a .part
    // file.
    const int result = Courseware_sentence_Get_V002(package.c_str(), 1, &written, dir.file("s.mp3").c_str(),
                                                    dir.file("s.wav").c_str(), dir.file("no/such/dir/model").c_str());
    EXPECT_EQ(result, kCoursewareBadSentence);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(readWholeFile(dir.file("s.mp3")), "MP3-one");
    EXPECT_FALSE(exists("s.wav"));
    EXPECT_FALSE(exists("s.wav.part"));
}

// An empty sentence table is valid and counts zero, unlike an empty top or second table, which has
// its own error code.
TEST_F(CoursewareReaderPlainTest, EmptySentenceTableCountsZero) {
    auto content = sampleContent();
    content.sentences.clear();
    const std::string package = writePackage(content, false);
    CoursewareInfo info{};
    ASSERT_EQ(Courseware_info_Get_V002(package.c_str(), &info), kCoursewareOk);
    EXPECT_EQ(info.sentenceCount, 0);
}

// ---- hostile packages -------------------------------------------------------

std::string int32Bytes(int32_t value) {
    std::string out;
    CoursewareWriter::appendInt32(out, value);
    return out;
}

// The offset counts back from the end to the first byte of the number, so 4 addresses the last
// one. The text is taken by value, which leaves the caller's package unchanged for the next case.
std::string withInt32At(std::string bytes, size_t offsetFromEnd, int32_t value) {
    bytes.replace(bytes.size() - offsetFromEnd, 4, int32Bytes(value));
    return bytes;
}

// Adds a valid trailer to the given bytes, so that a failure can come only from the tables.
std::string packageOfDataRegion(const std::string& data) {
    return data + CoursewareWriter::trailer(CoursewareWriter::Content{});
}

struct HostileCase {
    const char* name;
    std::string bytes;
    int infoResult;      // expected from the lesson-level reader
    int sentenceResult;  // expected from the sentence readers for sentence 1
};

std::vector<HostileCase> hostileCases() {
    const auto content = sampleContent();
    const std::string good = CoursewareWriter::build(content, false);
    // Text lengths in the trailer are found from the end, past the texts behind them. With the 8
    // bytes of "Book One", text 2's length is at 8 + 24 = 32 and text 3's at 8 + 32 = 40. The
    // latter holds only because text 2 is empty in the sample.
    const size_t l1 = content.text1.size();
    const std::string sentence = CoursewareWriter::sentenceEntry(content.sentences[0]);
    const std::string sentenceTable = CoursewareWriter::table({sentence});
    std::string overlongLength = sentence;  // m larger than the entry
    overlongLength.replace(overlongLength.size() - 20, 4, int32Bytes(1 << 30));
    std::string negativeLength = sentence;  // t negative
    // Replacing four bytes with four keeps the size, so overlongLength.size() gives the right
    // offset for this copy too.
    negativeLength.replace(overlongLength.size() - 8, 4, int32Bytes(-5));
    std::string selfReferencing = sentenceTable;  // entry end points over the table's own index
    // The first end point follows the entry directly. It is set to the size of the whole table,
    // which takes in the index and the count behind the entries.
    selfReferencing.replace(sentence.size(), 4, int32Bytes(int32_t(sentenceTable.size())));
    // Wraps a sentence table as the only entry of a second table, and that as the only entry of
    // the top table, the depth at which the readers look for it.
    const auto nest = [](const std::string& table) {
        return CoursewareWriter::table({CoursewareWriter::table({table})});
    };
    std::string negativeCount = sentenceTable;
    negativeCount.replace(negativeCount.size() - 4, 4, int32Bytes(-1));
    // Rows run from the trailer inward, and the first broken level decides the code. Both results
    // agree until the sentence table has a usable count; after that the lesson reader succeeds,
    // since it needs only the count, and the sentence readers fail on the entry.
    return {
        {"empty file", "", kCoursewareBadTrailer, kCoursewareBadTrailer},
        {"three bytes", "abc", kCoursewareBadTrailer, kCoursewareBadTrailer},
        {"wrong end marker", withInt32At(good, 4, -2), kCoursewareBadTrailer, kCoursewareBadTrailer},
        {"wrong version", withInt32At(good, 8, 3), kCoursewareBadTrailer, kCoursewareBadTrailer},
        {"text 1 longer than file", withInt32At(good, 16, 1 << 30), kCoursewareBadTrailer, kCoursewareBadTrailer},
        {"negative text 1", withInt32At(good, 16, -1), kCoursewareBadTrailer, kCoursewareBadTrailer},
        {"text 2 longer than file", withInt32At(good, l1 + 24, 1 << 30), kCoursewareBadTrailer,
         kCoursewareBadTrailer},
        {"text 3 negative", withInt32At(good, l1 + 32, INT32_MIN), kCoursewareBadTrailer, kCoursewareBadTrailer},
        {"top count beyond its table", withInt32At(good, CoursewareWriter::trailer(content).size() + 4, 1 << 29),
         kCoursewareNoTopEntry, kCoursewareNoTopEntry},
        {"empty data region", packageOfDataRegion(""), kCoursewareNoTopEntry, kCoursewareNoTopEntry},
        {"top table without entries", packageOfDataRegion(CoursewareWriter::table({})), kCoursewareNoTopEntry,
         kCoursewareNoTopEntry},
        {"second table without entries",
         packageOfDataRegion(CoursewareWriter::table({CoursewareWriter::table({})})), kCoursewareNoSecondEntry,
         kCoursewareNoSecondEntry},
        {"negative sentence count", packageOfDataRegion(nest(negativeCount)), kCoursewareNoSentence,
         kCoursewareNoSentence},
        {"entry overlapping the table's index", packageOfDataRegion(nest(selfReferencing)), kCoursewareOk,
         kCoursewareNoSentence},
        {"part length beyond the entry", packageOfDataRegion(nest(CoursewareWriter::table({overlongLength}))),
         kCoursewareOk, kCoursewareBadSentence},
        {"negative part length", packageOfDataRegion(nest(CoursewareWriter::table({negativeLength}))),
         kCoursewareOk, kCoursewareBadSentence},
        {"entry shorter than its lengths", packageOfDataRegion(nest(CoursewareWriter::table({"short"}))),
         kCoursewareOk, kCoursewareBadSentence},
    };
}

TEST_F(CoursewareReaderPlainTest, RefusesHostilePackagesCleanly) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const std::string package = dir.file("hostile.pkg");
        writeWholeFile(package, c.bytes);
        CoursewareInfo info{};
        CoursewareSentenceInfo s{};
        int written = -1;
        EXPECT_EQ(Courseware_info_Get_V002(package.c_str(), &info), c.infoResult);
        EXPECT_EQ(Courseware_sentence_info_Get_V002(package.c_str(), 1, &s), c.sentenceResult);
        EXPECT_EQ(extract(kPlain, package, 1, &written), c.sentenceResult);
        // Holds for the damaged entries too: their lengths have to be checked before the first
        // part is written.
        EXPECT_FALSE(exists("s.mp3"));
    }
}

// Every cut of a package and every single-byte change stays inside the file:
// the readers answer with one of their codes (AddressSanitizer watches the reads).
TEST_F(CoursewareReaderPlainTest, SurvivesTruncationAndByteDamage) {
    // Plain numbers for the result codes allowed here; a code added to the readers has to be added
    // to this set as well.
    const std::set<int> codes = {0, 1, 2, 3, 4, 255};
    for (bool locked : {false, true}) {
        const std::string good = CoursewareWriter::build(sampleContent(), locked);
        const Variant& v = locked ? kLocked : kPlain;
        const std::string package = dir.file("damaged.pkg");
        // Runs the sentence readers for their codes alone and returns the lesson reader's code,
        // which the two loops judge differently.
        const auto readAll = [&](const std::string& bytes) {
            writeWholeFile(package, bytes);
            CoursewareInfo info{};
            CoursewareSentenceInfo s{};
            int written = 0;
            for (int n = 1; n <= 3; ++n) {
                EXPECT_TRUE(codes.count(v.sentenceInfo(package.c_str(), n, &s)));
                EXPECT_TRUE(codes.count(extract(v, package, n, &written)));
            }
            return v.info(package.c_str(), &info);
        };
        // The trailer is at the end, so even a cut of one byte breaks it and no shortened package
        // may be accepted.
        for (size_t size = 0; size < good.size(); ++size)
            EXPECT_NE(readAll(good.substr(0, size)), kCoursewareOk) << "cut at " << size;
        for (size_t i = 0; i < good.size(); ++i) {
            std::string damaged = good;
            // Flips the top bit, which can make a length or count negative. The byte may also
            // belong to a text or a recording and leave the package readable, so success is
            // allowed here.
            damaged[i] = static_cast<char>(damaged[i] ^ 0x80);
            EXPECT_TRUE(codes.count(readAll(damaged)));
        }
    }
}

TEST(PackageIndexTable, ReportsEntryBoundsAndCounts) {
    TempDir dir;
    const std::string path = dir.file("table.bin");
    // Two stray bytes put the table at position 2, so a reader that forgot to add the start would
    // return wrong bounds. The entries then lie at 2 to 5, 5 to 5 and 5 to 9.
    writeWholeFile(path, "xx" + CoursewareWriter::table({"abc", "", "defg"}));
    PackageFile file(path);
    const int64_t b = file.size();
    int64_t start = 0, end = 0;
    int32_t count = 0;
    ASSERT_TRUE(getfile_num_V002(file, 2, b, &count));
    EXPECT_EQ(count, 3);
    // Entries are numbered from 1. The empty second entry is valid with equal bounds, while 0 and
    // 4 lie outside the three and give code 1.
    struct { int64_t c; int code; int64_t start, end; } cases[] = {
        {1, 0, 2, 5}, {2, 0, 5, 5}, {3, 0, 5, 9}, {0, 1, 0, 0}, {4, 1, 0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(getfile_V002(file, 2, b, c.c, &start, &end), c.code) << c.c;
        if (c.code == 0) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(end, c.end);
        }
    }
    // The range from 2 to 5 holds three bytes, too few for the four-byte count at a table's end,
    // which is reported as 2 and not as a missing entry.
    EXPECT_EQ(getfile_V002(file, 2, 5, 1, &start, &end), 2);
    // An unusual starting value shows that a failed call leaves the caller's count untouched.
    count = -7;
    EXPECT_FALSE(getfile_num_V002(file, 2, 5, &count));
    EXPECT_EQ(count, -7);
}

}  // namespace courseware_reader_test
