/*
 * Checks the lesson model from three sides: archiving and restoring, building lessons from a
 * server reply, and reading sentences out of a package. The archive tests go through roundTrip,
 * while the package tests write a file with CoursewareWriter and hand its path straight to the
 * lesson, so no home root is needed. A lesson holds on to its sentence list after a successful
 * read, which decides where the tests need a new lesson and where they reuse one.
 */
#include "core/Book.h"
#include "core/Lesson.h"
#include "core/Sentence.h"
#include "core/package/CoursewareWriter.h"
#include "core/support/TempDir.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lesson_model_test {

// Registers the class on each call, so no test depends on another having run first.
std::shared_ptr<Lesson> roundTrip(const std::shared_ptr<Lesson>& lesson) {
    fnd::KeyedArchive::registerClass<Lesson>();
    return fnd::KeyedArchive::unarchiveObject<Lesson>(fnd::KeyedArchive::archivedData(fnd::ArchiveValue(lesson)));
}

TEST(LessonModel, ArchivesItsFieldsButNotTheSelectionMarks) {
    auto lesson = std::make_shared<Lesson>();
    lesson->bookIndexID = 3;
    lesson->lessonIndexID = 1;
    lesson->lessonId = 897;
    lesson->lessonName = "Let's go";
    lesson->status = Lesson::kStatusReady;
    lesson->downloadProgress = 0.3;
    lesson->mp3Url = "http://127.0.0.1/a.mp3";
    lesson->homeworkId = 55;
    lesson->title = "听力 1";
    lesson->loadedDate = fnd::Date{1700000000.5};
    // Both marks are set to true because false after restoring proves something only if the
    // archived lesson had the other value.
    lesson->isSelected = lesson->isStick = true;

    auto restored = roundTrip(lesson);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->bookIndexID, 3);
    EXPECT_EQ(restored->lessonIndexID, 1);
    EXPECT_EQ(restored->lessonId, 897);
    EXPECT_EQ(restored->lessonName, "Let's go");
    EXPECT_EQ(restored->status, Lesson::kStatusReady);
    // 0.3 has no exact binary form, so rounding on the way through the archive is allowed for. The
    // date's half second is exact, which is why it can be compared with plain equality.
    EXPECT_NEAR(restored->downloadProgress, 0.3, 1e-6);
    EXPECT_EQ(restored->mp3Url, lesson->mp3Url);
    EXPECT_EQ(restored->homeworkId, 55);
    EXPECT_EQ(restored->title, "听力 1");
    EXPECT_EQ(restored->loadedDate, lesson->loadedDate);
    EXPECT_FALSE(restored->isSelected);
    EXPECT_FALSE(restored->isStick);
}

TEST(LessonModel, RunningDownloadIsNotRestored) {
    // Pairs of stored and restored status. Only 2, a running download, changes: it comes back as
    // 1, because no transfer is running behind a lesson that was just restored.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}};
    for (const auto& [stored, restored] : cases) {
        auto lesson = std::make_shared<Lesson>();
        lesson->status = stored;
        EXPECT_EQ(roundTrip(lesson)->status, restored) << stored;
    }
}

TEST(LessonModel, LessonWithoutAddressArchivesWithoutTheKey) {
    Lesson lesson;
    fnd::KeyedArchiver coder;
    lesson.encodeWithCoder(coder);
    // An empty address leaves the key out altogether instead of storing an empty text.
    EXPECT_FALSE(coder.fields().contains("mp3Url"));
    EXPECT_TRUE(coder.fields().contains("loadedDate") || !lesson.loadedDate);
    lesson.mp3Url = "x";
    // A second archiver is used so that the fields of the first encoding cannot mix with this one.
    fnd::KeyedArchiver withAddress;
    lesson.encodeWithCoder(withAddress);
    EXPECT_TRUE(withAddress.fields().contains("mp3Url"));
}

TEST(LessonModel, EqualityLooksAtBookAndLessonIdOnly) {
    Lesson a, b;
    a.bookIndexID = b.bookIndexID = 2;
    a.lessonId = b.lessonId = 9;
    // Name and status are made to differ, so the equality below can rest only on the ids.
    a.lessonName = "one";
    b.lessonName = "two";
    b.status = 3;
    EXPECT_TRUE(a.isEqual(b));
    b.lessonId = 10;
    EXPECT_FALSE(a.isEqual(b));
}

TEST(LessonList, ReadsTheReplyWithItsApostropheRule) {
    // The wire text quotes with ' and writes a real apostrophe as @. Quotes have to be converted
    // before @: the other way round, the apostrophe in Tom's would become a quote and end the name
    // early.
    const std::string wire = "[{'lessonId':'12','lessonName':'Tom@s lesson'},'skip',{'lessonId':13,'lessonName':'B'}]";
    const auto reply = nlohmann::json::parse(Lesson::lessonListReplyText(wire));
    // The predicate stands in for the check for a package on disk, so only lesson 13 comes out as
    // ready. The entry 'skip' is not an object and is dropped without using up an index, so lesson
    // 13 gets index 1, not 2.
    const auto lessons =
        Lesson::lessonsFromReply(reply, 6, [](const Lesson& lesson) { return lesson.lessonId == 13; });
    ASSERT_EQ(lessons.size(), 2u);
    EXPECT_EQ(lessons[0]->lessonId, 12);
    EXPECT_EQ(lessons[0]->lessonName, "Tom's lesson");
    EXPECT_EQ(lessons[0]->lessonIndexID, 0);
    EXPECT_EQ(lessons[0]->bookIndexID, 6);
    EXPECT_EQ(lessons[0]->status, Lesson::kStatusDownloadable);
    EXPECT_EQ(lessons[1]->lessonIndexID, 1);
    EXPECT_EQ(lessons[1]->status, Lesson::kStatusReady);

    Book fresh;
    EXPECT_TRUE(fresh.adoptLessonList(lessons));
    EXPECT_EQ(fresh.lessons.size(), 2u);
    // A list that was set counts as present even when it is empty, so adoptLessonList refuses and
    // leaves it alone. Only a book whose list was never set adopts one.
    Book holding;
    holding.setLessons({});
    EXPECT_FALSE(holding.adoptLessonList(lessons));
    EXPECT_TRUE(holding.lessons.empty());
}

class LessonPackageTest : public ::testing::Test {
protected:
    // The third sentence has no MP3, which gives it a different sentenceType from the other two.
    CoursewareWriter::Content content() {
        CoursewareWriter::Content c;
        c.text3 = "Lesson 897";
        c.sentences = {{"mp3-1", "wav-1", "model-1", "Hello.", "你好。", "Amy", 1, 2},
                       {"mp3-2", "wav-2", "model-2", "It's me.", "是我。", "", 2, 3},
                       {"", "wav-3", "model-3", "Bye.", "", "Tom", 3, 1}};
        return c;
    }
    // Builds a new lesson per call. A shared one would answer from its kept list and never read
    // the second package.
    std::shared_ptr<Lesson> lesson() {
        auto l = std::make_shared<Lesson>();
        l->bookIndexID = 3;
        l->lessonId = 897;
        return l;
    }
    // Must stay declared before package, whose initializer calls dir.file; members are initialized
    // in declaration order.
    TempDir dir;
    std::string package = dir.file("897");
};

TEST_F(LessonPackageTest, ReadsSentencesFromEitherLayout) {
    for (bool locked : {true, false}) {
        ASSERT_TRUE(CoursewareWriter::writeFile(package, CoursewareWriter::build(content(), locked)));
        auto l = lesson();
        auto sentences = l->sentencesFromPackage(package);
        ASSERT_TRUE(sentences);
        ASSERT_EQ(sentences->size(), 3u);
        const Sentence& second = *(*sentences)[1];
        EXPECT_EQ(second.sentenceIndexID, 2);
        EXPECT_EQ(second.bookIndexID, 3);
        EXPECT_EQ(second.lessonId, 897);
        EXPECT_EQ(second.contentString, "It's me.");
        EXPECT_EQ(second.nativeContentString, "是我。");
        EXPECT_EQ(second.roleName, "");
        EXPECT_EQ(second.part, 2);
        EXPECT_EQ(second.syllableNumber, 3);
        // An MP3 counts 1 and a WAV counts 2: the second sentence has both and gives 3, the third
        // has only the WAV and gives 2.
        EXPECT_EQ(second.sentenceType, 3);
        EXPECT_EQ((*sentences)[2]->sentenceType, 2);
        EXPECT_EQ((*sentences)[0]->roleDisplayString(), "[Amy:] ");
    }
}

TEST_F(LessonPackageTest, MissingOrDamagedPackageGivesNothingAndKeepsNothing) {
    auto l = lesson();
    EXPECT_FALSE(l->sentencesFromPackage(package));
    auto c = content();
    std::string bytes = CoursewareWriter::build(c, false);
    // Damage the last length of sentence 3 so that only its entry is unusable.
    const std::string third = CoursewareWriter::sentenceEntry(c.sentences[2]);
    // Points at the entry's last four bytes. Four bytes replace four, so the other positions in
    // the package still hold.
    const size_t at = bytes.find(third) + third.size() - 4;
    bytes.replace(at, 4, std::string("\xff\xff\xff\x7f", 4));
    ASSERT_TRUE(CoursewareWriter::writeFile(package, bytes));
    // One unusable entry refuses the whole list instead of returning two sentences. The failure is
    // not kept either: the same lesson reads the repaired package below.
    EXPECT_FALSE(l->sentencesFromPackage(package));

    ASSERT_TRUE(CoursewareWriter::writeFile(package, CoursewareWriter::build(c, false)));
    auto sentences = l->sentencesFromPackage(package);
    ASSERT_TRUE(sentences);
    EXPECT_EQ(sentences->size(), 3u);
    std::filesystem::remove(package);
    EXPECT_EQ(l->sentencesFromPackage(package), sentences);  // kept once read
}

TEST_F(LessonPackageTest, TextThatIsNotUtf8LeavesTheFieldEmpty) {
    auto c = content();
    // \xC3 opens a two-byte UTF-8 character whose second byte never comes. Only this field is
    // emptied; the sentence and its translation still arrive.
    c.sentences[0].text = "bad \xC3";
    ASSERT_TRUE(CoursewareWriter::writeFile(package, CoursewareWriter::build(c, false)));
    auto sentences = lesson()->sentencesFromPackage(package);
    ASSERT_TRUE(sentences);
    EXPECT_EQ((*sentences)[0]->contentString, "");
    EXPECT_EQ((*sentences)[0]->nativeContentString, "你好。");
}

TEST_F(LessonPackageTest, SentenceFilesAreExtractedUnlessAllThreeArePresent) {
    ASSERT_TRUE(CoursewareWriter::writeFile(package, CoursewareWriter::build(content(), true)));
    auto sentences = lesson()->sentencesFromPackage(package);
    ASSERT_TRUE(sentences);
    const Sentence& first = *(*sentences)[0];
    const std::string mp3 = dir.file("1.mp3"), wav = dir.file("1.wav"), model = dir.file("1.wav.meta-modc3");

    ASSERT_TRUE(first.ensureFiles(package, mp3, wav, model));
    EXPECT_EQ(readWholeFile(mp3), "mp3-1");
    EXPECT_EQ(readWholeFile(wav), "wav-1");
    EXPECT_EQ(readWholeFile(model), "model-1");

    std::filesystem::remove(package);
    EXPECT_TRUE(first.ensureFiles(package, mp3, wav, model));  // all present: the package is not needed
    // With one of the three gone, ensureFiles has to go back to the package, which was removed
    // above, so it fails although the MP3 and the model are still there.
    std::filesystem::remove(wav);
    EXPECT_FALSE(first.ensureFiles(package, mp3, wav, model));  // a model file alone does not count
}

TEST(SentenceModel, StudyAudioIsBitOneOfTheType) {
    // These values have the bit worth 2 set, for example 6 = 4 + 2. In 0, 1, 4 and 5 it is clear,
    // and the other bits make no difference.
    for (int type : {2, 3, 6, 7}) {
        Sentence s;
        s.sentenceType = type;
        EXPECT_TRUE(s.haveStudyAudio()) << type;
    }
    for (int type : {0, 1, 4, 5}) {
        Sentence s;
        s.sentenceType = type;
        EXPECT_FALSE(s.haveStudyAudio()) << type;
    }
}

}  // namespace lesson_model_test
