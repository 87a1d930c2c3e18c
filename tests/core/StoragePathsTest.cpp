/*
 * Maps a kind number and an optional object to a file or folder under the app's home, and checks
 * the file names that go into those paths. EVGetPathWithType takes ids from the record it is
 * given, and the account and strictness from the shared DataSource. Some lookups also create
 * folders, so several tests depend on the order in which paths are asked for.
 */
#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/MoreApplicationInfo.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "core/support/AppEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace storage_paths_test {

namespace fs = std::filesystem;

// The records agree on book 12 and lesson 345, so their paths nest. The lesson's index, 2, differs
// from its id so that a path shows which of them named it. The DataSource is shared by the process
// and released after each test, which keeps account and strictness changes from leaking.
class StoragePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        book = std::make_shared<Book>();
        book->bookIndexID = 12;
        book->imageSrc = "cover.png";
        lesson = std::make_shared<Lesson>();
        lesson->bookIndexID = 12;
        lesson->lessonId = 345;
        lesson->lessonIndexID = 2;
        sentence = std::make_shared<Sentence>();
        sentence->bookIndexID = 12;
        sentence->lessonId = 345;
        sentence->sentenceIndexID = 7;
        app = std::make_shared<MoreApplicationInfo>();
        app->imagePath = "app.png";
        auto data = DataSource::sharedDataSource();
        data->appInfo()->domainId = "d1";
        data->appInfo()->userId = 23;
    }
    void TearDown() override { DataSource::releaseInstance(); }

    std::string at(const fs::path& relative) { return (env.home() / relative).string(); }
    // Turns a missing path into "<nil>", so that it stays distinct from an empty one; the two mean
    // different failures below.
    std::string path(int kind, const PathObject& object = {}) { return EVGetPathWithType(kind, object).value_or("<nil>"); }

    AppEnvironment env;
    std::shared_ptr<Book> book;
    std::shared_ptr<Lesson> lesson;
    std::shared_ptr<Sentence> sentence;
    std::shared_ptr<MoreApplicationInfo> app;
};

TEST_F(StoragePathsTest, EveryKindWithItsObject) {
    // The kind doubles as the index into expected, so both tables have to stay in step when a kind
    // is added.
    const std::pair<int, PathObject> kinds[] = {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, book},
                                                {6, book}, {7, lesson}, {8, lesson}, {9, lesson}, {10, sentence},
                                                {11, sentence}, {12, sentence}, {13, {}}, {14, {}}, {15, {}},
                                                {16, std::int64_t{3}}, {17, std::int64_t{4}}, {18, app}};
    // The zip is named after the lesson's index (2.zip) while the folders use its id (345 and
    // Lesson345). The listening folder joins domain and user into d1_23.
    const char* expected[] = {"Documents",
                              "tmp",
                              "Caches",
                              "Caches/ExamMP3/d1_23",
                              "Documents/UserData.arch",
                              "Caches/bookImage/cover.png",
                              "Caches/Package/12",
                              "Caches/Package/12/345",
                              "Caches/Package/12/2.zip",
                              "Caches/Package/12/Lesson345",
                              "Caches/Package/12/Lesson345/7.mp3",
                              "Caches/Package/12/Lesson345/7.wav",
                              "Caches/Package/12/Lesson345/7.wav.meta-modc3",
                              "tmp/NrecordedFile.wav",
                              "tmp/feedback.wav",
                              "Documents/Animation",
                              "Documents/Animation/Animation3",
                              "Documents/Animation/Animation4Temp",
                              "Caches/appImage/app.png"};
    for (const auto& [kind, object] : kinds) EXPECT_EQ(path(kind, object), at(expected[kind])) << "kind " << kind;
}

TEST_F(StoragePathsTest, WrongObjectsGiveEmptyOrNil) {
    // Kind 7 is left out here because a sentence is a valid object for it.
    for (int kind : {5, 6, 8, 9, 18}) EXPECT_EQ(path(kind, sentence), "") << kind;
    for (int kind : {5, 6, 7, 8, 9, 10, 11, 12, 18}) EXPECT_EQ(path(kind, {}), "") << kind;
    EXPECT_EQ(path(5, lesson), "");
    EXPECT_EQ(path(10, lesson), "");
    EXPECT_EQ(path(18, book), "");
    // The animation kinds need a number. Text or nothing gives no path at all, where the record
    // kinds give an empty one.
    EXPECT_EQ(path(16, std::string("3")), "<nil>");
    EXPECT_EQ(path(17, {}), "<nil>");
    // A bool is accepted as a number, true counting as 1.
    EXPECT_EQ(path(16, true), at("Documents/Animation/Animation1"));
    // Kinds run from 0 to 18; a number on either side has no path.
    EXPECT_EQ(path(19), "<nil>");
    EXPECT_EQ(path(-1), "<nil>");
    // Objects that the kind ignores.
    EXPECT_EQ(path(0, book), at("Documents"));
    EXPECT_EQ(path(14, std::int64_t{1}), at("tmp/feedback.wav"));
}

TEST_F(StoragePathsTest, SentenceAndLessonShareThePackageAndFoldersAppearOnDemand) {
    // A sentence carries the book index and lesson id that this path is made of, so it can stand
    // in for its lesson.
    EXPECT_EQ(path(7, sentence), path(7, lesson));
    // Asking for the lesson folder creates the package folder above it and stops there. The check
    // has to come before the lookup of kind 12, which does create the lesson folder.
    const auto lessonDir = path(9, lesson);
    EXPECT_FALSE(fs::exists(lessonDir)) << "the lesson folder is not created by its own kind";
    EXPECT_TRUE(fs::is_directory(at("Caches/Package/12")));
    path(12, sentence);
    EXPECT_TRUE(fs::is_directory(lessonDir));
    // Looking up a cover makes the "book" subfolder too, although the cover's own path lies
    // directly in bookImage.
    path(5, book);
    EXPECT_TRUE(fs::is_directory(at("Caches/bookImage/book")));
    path(18, app);
    EXPECT_TRUE(fs::is_directory(at("Caches/appImage")));
    EXPECT_FALSE(fs::exists(path(3))) << "the listening folder is made by its writer";
}

TEST_F(StoragePathsTest, RecordingNameFollowsStrictnessAndTheObject) {
    // This is the shared settings object, so changing it in the loop affects the very next lookup.
    auto setting = DataSource::sharedDataSource()->appSetting();
    struct Case {
        std::int64_t strict;
        PathObject object;
        const char* name;
    } cases[] = {{0, true, "ArecordedFile.wav"},  {0, std::int64_t{1}, "ArecordedFile.wav"},
                 {0, false, "NrecordedFile.wav"}, {0, {}, "NrecordedFile.wav"},
                 {1, false, "ArecordedFile.wav"}, {1, {}, "ArecordedFile.wav"},
                 {2, {}, "recordedFile.wav"},     {2, true, "ArecordedFile.wav"}};
    // A true or non-zero object gives the "A" name at every degree tried. Without one the degree
    // decides: 0 gives "N", 1 gives "A", and 2 gives the name with no prefix.
    for (const auto& c : cases) {
        setting->strictDegree = c.strict;
        EXPECT_EQ(path(13, c.object), at(fs::path("tmp") / c.name)) << c.strict;
    }
}

TEST_F(StoragePathsTest, NamesFromServersStayInTheirFolder) {
    // A name with slashes and dots must come out as one file name. Comparing the parent folder
    // proves it, since a surviving slash would move the parent.
    book->imageSrc = "../../escape.png";
    auto cover = fs::path(path(5, book));
    EXPECT_EQ(cover.parent_path(), at("Caches/bookImage"));
    app->imagePath = "a/b";
    EXPECT_EQ(fs::path(path(18, app)).parent_path(), at("Caches/appImage"));
    auto data = DataSource::sharedDataSource();
    data->appInfo()->domainId = "..";
    EXPECT_EQ(fs::path(path(3)).parent_path(), at("Caches/ExamMP3"));
    // Escaping goes byte by byte over the UTF-8 text, so each of the two Chinese characters
    // becomes three escapes and the space becomes %20.
    EXPECT_EQ(EVSafeFileName("学校 1"), "%E5%AD%A6%E6%A0%A1%201");
    EXPECT_EQ(EVSafeFileName("a.b-c_d"), "a.b-c_d");
    // A dot is escaped at the start of a name but kept inside one, as in "a.b-c_d".
    EXPECT_EQ(EVSafeFileName(".hidden"), "%2Ehidden");
}

// The records name their own files from their fields; they must land where the lookup by kind puts them.
TEST_F(StoragePathsTest, TheRecordsFindTheirFilesWhereTheLookupByKindPutsThem) {
    EXPECT_EQ(book->imageCacheKey(), path(EVPathTypeBookImage, book));

    // Both answers have to be false before the loop writes the files, or the true answers after it
    // would prove nothing.
    EXPECT_FALSE(Lesson::packageFileExists(*lesson));
    EXPECT_FALSE(sentence->haveTeacherAudio());
    for (int kind : {EVPathTypeLessonPackage, EVPathTypeSentenceMP3}) {
        const PathObject object = kind == EVPathTypeLessonPackage ? PathObject(lesson) : PathObject(sentence);
        // An output stream creates no folders; the write works because path() has already made the
        // parent.
        std::ofstream(path(kind, object)) << "x";
    }
    EXPECT_TRUE(Lesson::packageFileExists(*lesson));
    EXPECT_TRUE(sentence->haveTeacherAudio());
    // The sentence's files are all there once the reference recording and model are too.
    EXPECT_FALSE(sentence->getSentenceFiles()) << "the written package is no package to extract from";
    // With all the sentence's files in place the call succeeds, even though the package still
    // holds nothing but "x".
    for (int kind : {EVPathTypeSentenceWav, EVPathTypeSentenceModel}) std::ofstream(path(kind, sentence)) << "x";
    EXPECT_TRUE(sentence->getSentenceFiles());
}

}  // namespace storage_paths_test
