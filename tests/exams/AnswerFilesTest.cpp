/*
 * Checks the texts, files, zips and archives that carry a learner's answers, from single lines to
 * the finished upload package. Each test gets a fresh temporary home with a Documents folder, so
 * files never pass from one test to the next. Files are read back as raw bytes and zips through
 * minizip, which lets the tests compare exact contents, line ends and entry order.
 */
#include "exams/ExamsArchiveClasses.h"
#include "exams/answers/AnswerLines.h"
#include "exams/answers/FinishedHomeworkList.h"
#include "exams/answers/ResultZip.h"
#include "exams/answers/TestResultRecord.h"
#include "exams/answers/YCResult.h"
#include "exams/answers/YCWriteToTxt.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/PinnedTimeZone.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using exams::AnswerLines;

namespace answer_files_test {

class AnswerFilesTest : public ::testing::Test {
protected:
    // Declared first so that the zone is already pinned when a test body parses or formats a date.
    // documents is built from home and must stay below it.
    fnd::test::PinnedTimeZone zone{"Asia/Shanghai"};
    fnd::TemporaryFolder home{"answerfiles"};
    fs::path documents = home.path() / "Documents";

    void SetUp() override { fs::create_directories(documents); }

    // Dereferences the parse result directly, so the text must match the pattern exactly.
    static fnd::Date at(const std::string& text) { return *fnd::DateFormatter::parse(text, "yyyy-MM-dd HH:mm:ss"); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Returns a set, which hides order and duplicates, and drops a tail without "\r\n". That is
    // why the tests also count the '\n' characters in the text.
    static std::set<std::string> lines(const std::string& text) {
        std::set<std::string> out;
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.insert(text.substr(start, end - start));
        return out;
    }

    // Walks the entries in the order the zip lists them, so callers can check positions. Each
    // entry is read in one call into a string sized beforehand from its uncompressed length. An
    // archive that can't be opened gives an empty list, because the first step already returns an
    // error.
    static std::vector<std::pair<std::string, std::string>> zipEntries(const fs::path& zip) {
        std::vector<std::pair<std::string, std::string>> entries;
        unzFile unz = unzOpen64(zip.c_str());
        for (int step = unzGoToFirstFile(unz); step == UNZ_OK; step = unzGoToNextFile(unz)) {
            char name[512];
            unz_file_info64 info{};
            unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            std::string bytes(info.uncompressed_size, '\0');
            unzOpenCurrentFile(unz);
            unzReadCurrentFile(unz, bytes.data(), static_cast<unsigned>(bytes.size()));
            unzCloseCurrentFile(unz);
            entries.emplace_back(name, bytes);
        }
        unzClose(unz);
        return entries;
    }
};

TEST_F(AnswerFilesTest, GroupLinesHoldOneLinePerAnswerWithTheirFieldsCleaned) {
    const std::string text = AnswerLines::groupLines("3", "4", {{"12", "apple"}, {"13", "two\r\nlines#@#x"}, {"14", ""}});
    // Answer 13 loses its line break and its "#@#", either of which would split the record. The
    // empty answer 14 still gets a line, ending in the separator.
    EXPECT_EQ(lines(text), (std::set<std::string>{"3#@#4#@#12#@#apple", "3#@#4#@#13#@#twolinesx", "3#@#4#@#14#@#"}));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // Names with the paper's own markers pass unchanged; only the answer is cleaned.
    EXPECT_EQ(AnswerLines::groupLines("g###", "1", {{"#br#", "@#td#"}}), "g####@#1#@##br##@#@#td#\r\n");
    // Cleaning is a single pass from the left: removing the first "#@#" leaves "@#", and the
    // overlapping second match is not found.
    EXPECT_EQ(AnswerLines::cleanAnswer("#@#@#"), "@#");
}

TEST_F(AnswerFilesTest, RegisterLinesFollowTheLaidOutRows) {
    const std::vector<exams::AnswerRegisterEntry> entries = {
        {"1", "4", "7"}, {"2", "4", "7"}, {"1", "4", "7"}, {"2", "1", "9"}, {"3", "4", "5"}};
    const std::string text = AnswerLines::registerLines(entries, {{"7", "cat"}, {"9", "B"}, {"8", "lost"}});
    // Rows and answers are joined by the third field. "cat" serves both rows that name 7, row 3
    // has no answer for 5 and is left out, and the answer for 8 has no row and is dropped.
    EXPECT_EQ(lines(text), (std::set<std::string>{"1#@#4#@#7#@#cat", "2#@#4#@#7#@#cat", "2#@#1#@#9#@#B"}));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);  // a row laid out twice gives one line
}

TEST_F(AnswerFilesTest, TestLineAndZipNameUseThe24HourClock) {
    exams::TestLineValues values{"d1", "(null)", 42, "3101", "2", at("2026-03-04 13:05:09"),
                                 at("2026-03-04 13:35:10"), 1805.9};
    // The duration is the value passed in, cut to whole seconds: 1805.9 becomes 1805, although the
    // two times lie 1801 seconds apart.
    EXPECT_EQ(AnswerLines::testLine(values),
              "d1#@#(null)#@#42#@#3101#@#1#@#1#@#2#@#2026-03-04 13:05:09#@#2026-03-04 13:35:10#@#1805");
    EXPECT_EQ(AnswerLines::nameOfZip("d1", 42, at("2026-03-04 14:30:00")), "d1_42_20260304143000.zip");
    // On a 12-hour clock both times would read 02:30 and the two zips would share one name.
    EXPECT_NE(AnswerLines::nameOfZip("d1", 42, at("2026-03-04 02:30:00")),
              AnswerLines::nameOfZip("d1", 42, at("2026-03-04 14:30:00")));
}

TEST_F(AnswerFilesTest, TextFilesAreCreatedAppendedAndRemoved) {
    const YCWriteToTxt files(documents);
    EXPECT_EQ(files.getTxtPathWith(YCWriteToTxt::kAnswerName), documents / "answer.txt");
    EXPECT_FALSE(files.writeAnswerToFileWithString("lost", YCWriteToTxt::kAnswerName));  // not created yet
    EXPECT_FALSE(fs::exists(documents / "answer.txt"));
    ASSERT_TRUE(files.createTxtWithPath(YCWriteToTxt::kAnswerName));
    EXPECT_TRUE(files.writeAnswerToFileWithString("a\r\n", YCWriteToTxt::kAnswerName));
    // Writing appends, so the second call must leave the first line in place.
    EXPECT_TRUE(files.writeAnswerToFileWithString("b\r\n", YCWriteToTxt::kAnswerName));
    EXPECT_EQ(read(documents / "answer.txt"), "a\r\nb\r\n");
    // Creating a file that already exists empties it, which clears answers from an earlier run.
    EXPECT_TRUE(files.createTxtWithPath(YCWriteToTxt::kAnswerName));
    EXPECT_EQ(read(documents / "answer.txt"), "");
    files.deleteTxtWithPath(YCWriteToTxt::kAnswerName);
    EXPECT_FALSE(fs::exists(documents / "answer.txt"));
    // A link in the file's place is not written through.
    std::ofstream(home.path() / "elsewhere") << "kept";
    fs::create_symlink(home.path() / "elsewhere", documents / "examResult.txt");
    // Both calls must refuse the link; following it would empty or extend a file outside
    // Documents.
    EXPECT_FALSE(files.createTxtWithPath(YCWriteToTxt::kResultName));
    EXPECT_FALSE(files.writeAnswerToFileWithString("x", YCWriteToTxt::kResultName));
    EXPECT_EQ(read(home.path() / "elsewhere"), "kept");
}

TEST_F(AnswerFilesTest, ResultZipHoldsTheAnswerFilesThenTheRecordings) {
    const YCWriteToTxt files(documents);
    files.createTxtWithPath(YCWriteToTxt::kAnswerName);
    files.writeAnswerToFileWithString("1#@#4#@#21#@#cat\r\n", YCWriteToTxt::kAnswerName);
    files.createTxtWithPath(YCWriteToTxt::kResultName);
    files.writeAnswerToFileWithString("line", YCWriteToTxt::kResultName);
    std::ofstream(documents / "551.amr") << "amr1";
    std::ofstream(documents / "6.mp3") << "mp3";
    // Each pair gives the name inside the zip, then the file on disk. The two differ, so the entry
    // names checked below can come only from the first half.
    const exams::ResultZip::Recordings recordings = {
        {"1700000000-d1_42_(null)_3102_5_5_51.amr", documents / "551.amr"},
        {"1700000000-d1_42_(null)_3102_5_6_-1.mp3", documents / "6.mp3"}};
    ASSERT_TRUE(exams::ResultZip::make(documents, "d1_42_20260304143000.zip", recordings));
    const auto entries = zipEntries(documents / "d1_42_20260304143000.zip");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"answer.txt", "1#@#4#@#21#@#cat\r\n"}));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"examResult.txt", "line"}));
    EXPECT_EQ(entries[2].first, "1700000000-d1_42_(null)_3102_5_5_51.amr");
    EXPECT_EQ(entries[2].second, "amr1");
    EXPECT_EQ(entries[3].first, "1700000000-d1_42_(null)_3102_5_6_-1.mp3");
    ASSERT_TRUE(exams::ResultZip::make(documents, "plain.zip", {}));
    // Only the two text files are packed: the recordings and the earlier zip still lie in the same
    // folder but were not passed in.
    EXPECT_EQ(zipEntries(documents / "plain.zip").size(), 2u);
}

TEST_F(AnswerFilesTest, TheTestRecordIsArchivedBesideThePaper) {
    // Registration comes before the first archive call, so that the record's classes are known
    // when it is written and read back.
    ExamsArchiveClasses::registerAll();
    YCResult record;
    record.testName = "Book 61";
    record.paperName = "Unit@1";
    record.beginDate = at("2026-03-04 13:05:09");
    record.uploadType = YCResult::kNotUploaded;
    record.zipAddress = (documents / "d1_42.zip").string();
    ASSERT_TRUE(record.archiveTo(documents, "3101"));
    EXPECT_TRUE(fs::exists(documents / "3101.arch"));
    const auto back = YCResult::read(documents, "3101");
    // Stops the test here when nothing was read, since the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->testName, "Book 61");
    EXPECT_EQ(back->paperName, "Unit@1");
    EXPECT_EQ(back->beginDate, record.beginDate);
    // A score that was never set comes back as an empty string.
    EXPECT_EQ(back->score, "");
    EXPECT_EQ(back->uploadType, "未上传");
    EXPECT_EQ(back->zipAddress, record.zipAddress);
    EXPECT_FALSE(YCResult::read(documents, "3102"));
    // An id with a path in it is refused, so the archive can't land outside the given folder.
    EXPECT_FALSE(record.archiveTo(documents, "../3101"));
    // A folder that cannot be written: the archive fails and says so.
    EXPECT_FALSE(record.archiveTo(documents / "missing", "3101"));
}

TEST_F(AnswerFilesTest, TheTwoFormsOfTheTestResult) {
    const auto kept = exams::TestResultRecord::keptForLater("Book 61", "Unit 1", "2", "3101", "d1_42_20260304143000.zip");
    EXPECT_EQ(kept->resultType, Result::TimedTest);
    EXPECT_EQ(kept->examId, "3101");
    EXPECT_FALSE(kept->isResultUpload);
    EXPECT_EQ(kept->testExamZipPath, "d1_42_20260304143000.zip");
    EXPECT_EQ(kept->ycscoreId, "");

    YCResult record;
    record.testName = "Book 61";
    record.paperName = "Unit 1";
    record.uploadType = YCResult::kUploaded;
    // Changes the kept record in place: it takes the names from the YCResult, gains the score id
    // and total, and loses the exam id and zip path that mattered only while the upload was
    // pending.
    exams::TestResultRecord::markUploaded(*kept, record, "2", "1234", 87);
    EXPECT_EQ(kept->resultType, Result::TimedTest);
    EXPECT_EQ(kept->bookName, "Book 61");
    EXPECT_EQ(kept->lessonName, "Unit 1");
    EXPECT_EQ(kept->testExamType, "2");
    EXPECT_TRUE(kept->isResultUpload);
    EXPECT_EQ(kept->ycscoreId, "1234");
    EXPECT_EQ(kept->totalScore, 87);  // a test keeps the score it was given
    EXPECT_EQ(kept->examId, "");
    EXPECT_EQ(kept->testExamZipPath, "");
    EXPECT_TRUE(kept->resultDate().has_value());
}

TEST_F(AnswerFilesTest, FinishedHomeworkIdsAreListedOnce) {
    const fs::path caches = home.path() / "Caches";
    // The Caches folder does not exist yet, and reading it still gives an empty list.
    EXPECT_TRUE(exams::FinishedHomeworkList::read(caches, 42).empty());
    // The text "(null)" stands for a missing id: the call reports success but creates no file.
    EXPECT_TRUE(exams::FinishedHomeworkList::writeOtherIdToFile(caches, 42, "(null)"));
    EXPECT_FALSE(fs::exists(caches / "42.plist"));
    for (const std::string id : {"700", "701", "700"})
        EXPECT_TRUE(exams::FinishedHomeworkList::writeOtherIdToFile(caches, 42, id));
    // The second "700" is accepted but not stored again, and the ids keep the order in which they
    // first came.
    EXPECT_EQ(exams::FinishedHomeworkList::read(caches, 42), (std::vector<std::string>{"700", "701"}));
    // The content is a compact JSON array in spite of the .plist extension.
    EXPECT_EQ(read(caches / "42.plist"), R"(["700","701"])");
    EXPECT_TRUE(exams::FinishedHomeworkList::read(caches, 43).empty());
    std::ofstream(caches / "43.plist") << "{broken";
    // Unreadable content counts as an empty list, not as an error.
    EXPECT_TRUE(exams::FinishedHomeworkList::read(caches, 43).empty());
}

}  // namespace answer_files_test
