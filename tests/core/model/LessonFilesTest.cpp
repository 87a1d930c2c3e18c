/*
 * Runs lesson storage against real files under a temporary home root. A package written to the
 * lesson's own package path is found by the lesson, turned into sentences and extracted to one
 * file per part, and analysis files from a zip then join the recordings. The ids set in SetUp feed
 * the path lookup, so the home root and ids must be in place before a path is requested.
 */
#include "core/Book.h"
#include "core/Lesson.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "core/package/CoursewareWriter.h"
#include "core/support/TempDir.h"
#include "core/zip/ZipArchive.h"
#include "platform/foundation/StorageFolders.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace lesson_files_test {

// Lesson content at its storage paths under a temporary home root.
class LessonFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fnd::StorageFolders::setHomeRoot(home.path());
        lesson->bookIndexID = 3;
        lesson->lessonId = 897;
        lesson->lessonIndexID = 0;
    }
    // The home root is set through a static call and outlives the fixture, so it is cleared to
    // keep this test's directory out of later tests.
    void TearDown() override { fnd::StorageFolders::setHomeRoot({}); }

    // A kind without a path becomes "", so a failed lookup shows up as a failed file check in the
    // test.
    std::string path(int kind, const PathObject& object) { return EVGetPathWithType(kind, object).value_or(""); }
    void installPackage(bool locked) {
        CoursewareWriter::Content content;
        content.sentences = {{"mp3-1", "wav-1", "model-1", "Hello.", "你好。", "", 0, 2},
                             {"mp3-2", "wav-2", "model-2", "Thanks.", "谢谢。", "", 0, 2},
                             {"mp3-3", "wav-3", "model-3", "Bye.", "再见。", "", 0, 1}};
        ASSERT_TRUE(CoursewareWriter::writeFile(path(EVPathTypeLessonPackage, lesson),
                                                CoursewareWriter::build(content, locked)));
    }

    TempDir home;
    std::shared_ptr<Lesson> lesson = std::make_shared<Lesson>();
};

TEST_F(LessonFilesTest, SentencesAppearOnceThePackageIsThere) {
    EXPECT_FALSE(lesson->sentences());
    // Asking twice before the package exists shows that a failed read is not remembered; otherwise
    // the call after installPackage would still give nothing.
    EXPECT_FALSE(lesson->sentences());
    installPackage(true);
    auto sentences = lesson->sentences();
    ASSERT_TRUE(sentences);
    ASSERT_EQ(sentences->size(), 3u);
    EXPECT_EQ((*sentences)[2]->contentString, "Bye.");
}

TEST_F(LessonFilesTest, SentenceFilesLandAtTheirPathKinds) {
    installPackage(false);
    auto sentences = lesson->sentences();
    ASSERT_TRUE(sentences);
    const auto second = (*sentences)[1];
    // An installed package is not enough: the teacher audio counts only after getSentenceFiles has
    // extracted the parts.
    EXPECT_FALSE(second->haveTeacherAudio());
    ASSERT_TRUE(second->getSentenceFiles());
    EXPECT_TRUE(second->haveTeacherAudio());
    EXPECT_EQ(readWholeFile(path(EVPathTypeSentenceMP3, second)), "mp3-2");
    EXPECT_EQ(readWholeFile(path(EVPathTypeSentenceWav, second)), "wav-2");
    EXPECT_EQ(readWholeFile(path(EVPathTypeSentenceModel, second)), "model-2");
    EXPECT_EQ(fs::path(path(EVPathTypeSentenceWav, second)).parent_path(), fs::path(path(EVPathTypeLessonDir, lesson)));
}

TEST_F(LessonFilesTest, AnalysisArchiveLandsBesideTheReferenceRecordings) {
    installPackage(false);
    // The recordings are extracted first so that the end of the test can show they survive next to
    // the unpacked analysis files.
    for (const auto& sentence : *lesson->sentences()) ASSERT_TRUE(sentence->getSentenceFiles());
    const std::string zip = path(EVPathTypeLessonLogZip, lesson);
    {
        ZipArchive writer;
        ASSERT_TRUE(writer.createZipFile2(zip));
        for (const char* name : {"1", "2", "3"}) {
            const std::string source = home.file(name);
            writeWholeFile(source, std::string("analysis ") + name);
            ASSERT_TRUE(writer.addFileToZip(source, name));
        }
        // A zip's directory is written at the end of the archive, so the writer has to be closed
        // before the reader opens it.
        ASSERT_TRUE(writer.closeZipFile2());
    }
    ZipArchive reader;
    ASSERT_TRUE(reader.unzipOpenFile(zip));
    // The entries are called 1, 2 and 3, yet land as 1.wav.log2 and so on; the added suffix keeps
    // them from replacing 1.wav.
    ASSERT_TRUE(reader.unzipFileTo(path(EVPathTypeLessonDir, lesson), std::nullopt, true));
    reader.unzipCloseFile();
    const fs::path folder = path(EVPathTypeLessonDir, lesson);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(fs::exists(folder / (std::to_string(n) + ".wav")));
        EXPECT_EQ(readWholeFile(folder / (std::to_string(n) + ".wav.log2")), "analysis " + std::to_string(n));
    }
}

TEST_F(LessonFilesTest, LessonListMarksLessonsWhosePackageIsThere) {
    installPackage(false);
    // The id may come as a number or as text. Book 3 matches the installed package's lesson, so
    // 897 is ready, while 896 has no package and is only downloadable.
    const auto reply = nlohmann::json::parse(R"([{"lessonId": 896}, {"lessonId": "897"}])");
    const auto lessons = Lesson::lessonsFromReply(reply, 3);
    ASSERT_EQ(lessons.size(), 2u);
    EXPECT_EQ(lessons[0]->status, Lesson::kStatusDownloadable);
    EXPECT_EQ(lessons[1]->status, Lesson::kStatusReady);
}

TEST_F(LessonFilesTest, CoverKeyIsTheCoverFile) {
    Book book;
    book.imageSrc = "cover7.png";
    EXPECT_EQ(book.imageCacheKey(), (fnd::StorageFolders::caches() / "bookImage" / "cover7.png").string());
}

}  // namespace lesson_files_test
