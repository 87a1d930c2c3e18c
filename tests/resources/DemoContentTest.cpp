// The demo content the build wrote for the local school server and the application.
#include "core/package/CoursewareReader.h"
#include "core/zip/ZipArchive.h"
#include "engines/assessment/files/AnalysisFile.h"
#include "engines/assessment/Assessment.h"
#include "engines/assessment/files/MetaResult.h"
#include "engines/assessment/files/WaveFile.h"
#include "speechfixture/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace demo_content_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Both paths come from build macros: kDemo is the generated output that the tests inspect,
// kDescription the source JSON whose books, lessons and vocabulary they hold it against.
const fs::path kDemo = PARLORA_DEMO_DIR;
const fs::path kDescription = fs::path(PARLORA_SOURCE_DIR) / "tools" / "democontent" / "demo.json";

// Reads plain JSON. A file that is missing or malformed makes parse throw, which fails the test at
// once.
json readJson(const fs::path& file)
{
    std::ifstream in(file);
    return json::parse(in);
}

// Server texts: single quotes stand for double quotes, "@" for an apostrophe in lesson names.
json readWire(const fs::path& file)
{
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The order of the two replacements matters: {'lessonName':'Let@s play'} first gets its double
    // quotes, then "@" becomes the apostrophe. The other way round, the restored apostrophe would
    // turn into a double quote and break the JSON.
    std::replace(text.begin(), text.end(), '\'', '"');
    std::replace(text.begin(), text.end(), '@', '\'');
    return json::parse(text);
}

// A file that can't be opened gives an empty string rather than an error, so callers must check
// the content to notice a missing file.
std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Packages are named by lesson id alone, such as "896.bin", so an id must be unique across all
// books.
fs::path packageOf(std::int64_t lessonId)
{
    return kDemo / "webcall" / "downloadEncryptedById" / (std::to_string(lessonId) + ".bin");
}

// The words and phones of a meta file; {-1, -1} when it does not parse.
std::pair<int, int> metaCounts(const fs::path& file)
{
    std::string bytes = readBytes(file);
    assess::MetaResult* meta = assess::ParseMeta_f(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
    if (!meta)
        return {-1, -1};
    // The counts are copied out before FreeMetaResult releases the structure they live in.
    const std::pair<int, int> counts{meta->wordCount, meta->phoneCount};
    assess::FreeMetaResult(meta);
    return counts;
}

// Counts runs of letters, digits and apostrophes, the figure a meta file's word count must match.
// "Unit 3 Let's play!" gives 4, since the apostrophe keeps "Let's" whole, while a hyphen splits
// "well-known" into 2.
int wordsOf(const std::string& text)
{
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        // The cast keeps bytes above 127 from reaching isalnum as negative values, for which its
        // behaviour is undefined.
        const bool letter = std::isalnum(static_cast<unsigned char>(c)) || c == '\'';
        // Only the step from outside a word to inside adds one, so the length of a word and
        // repeated blanks make no difference.
        words += letter && !inWord ? 1 : 0;
        inWord = letter;
    }
    return words;
}

// A lesson's sentences written out as the practice screen does: "n.mp3", "n.wav", "n.wav.meta".
class LessonFiles {
public:
    explicit LessonFiles(std::int64_t lessonId) : package_(packageOf(lessonId).string())
    {
        CoursewareInfo info{};
        // The locked reader is tried first and its success is remembered, because texts() and
        // extract() must use the functions of the same layout. The plain reader runs only if this
        // one fails, and if both fail the constructor throws.
        locked_ = Courseware_info_Get_V002_lock(package_.c_str(), &info) == kCoursewareOk;
        if (!locked_ && Courseware_info_Get_V002(package_.c_str(), &info) != kCoursewareOk)
            throw std::runtime_error("package " + package_ + " does not read");
        count_ = info.sentenceCount;
    }
    bool locked() const { return locked_; }
    int count() const { return count_; }
    // Sentence numbers start at 1. The check is an EXPECT because an ASSERT returns without a
    // value and can't be used in a function that returns one; after a failure the caller still
    // gets the structure.
    CoursewareSentenceInfo texts(int n) const
    {
        CoursewareSentenceInfo info{};
        const auto read = locked_ ? Courseware_sentence_info_Get_V002_lock : Courseware_sentence_info_Get_V002;
        EXPECT_EQ(read(package_.c_str(), n, &info), kCoursewareOk) << package_ << " sentence " << n;
        return info;
    }
    // Writes the files of sentence n; the count of files written (1 audio, 2 recording and model).
    int extract(int n) const
    {
        const auto get = locked_ ? Courseware_sentence_Get_V002_lock : Courseware_sentence_Get_V002;
        // The reader's return code isn't looked at: callers judge by this count, which starts at
        // 0. The temporary path strings live until the call's full expression ends, so their
        // c_str() pointers stay valid during it.
        int written = 0;
        get(package_.c_str(), n, &written, file(n, ".mp3").c_str(), file(n, ".wav").c_str(),
            file(n, ".wav.meta").c_str());
        return written;
    }
    std::string file(int n, const char* suffix) const { return folder_.file(std::to_string(n) + suffix); }

private:
    std::string package_;
    TempDir folder_;
    bool locked_ = false;
    int count_ = 0;
};

std::vector<json> lessonsOfDescription()
{
    std::vector<json> lessons;
    // Kept in a named variable because the loops below walk references into it. The lessons are
    // pushed as copies, so the returned list doesn't depend on it.
    const json description = readJson(kDescription);
    for (const json& book : description.at("books"))
        for (const json& lesson : book.at("lessons"))
            lessons.push_back(lesson);
    return lessons;
}

TEST(DemoContentTest, LessonsReadBackThroughThePackageReaderAndMetasParse)
{
    int locked = 0;
    const std::vector<json> lessons = lessonsOfDescription();
    for (const json& lesson : lessons) {
        const LessonFiles files(lesson.at("lessonId"));
        locked += files.locked() ? 1 : 0;
        const json& sentences = lesson.at("sentences");
        // This must stop the test on a mismatch, as the loop below indexes the description's
        // sentences by the package's count.
        ASSERT_EQ(files.count(), static_cast<int>(sentences.size())) << lesson.at("lessonId");
        for (int n = 1; n <= files.count(); ++n) {
            // The package counts sentences from 1, the JSON array from 0.
            const json& sentence = sentences[n - 1];
            const CoursewareSentenceInfo info = files.texts(n);
            EXPECT_EQ(std::string(info.text), sentence.at("text"));
            EXPECT_EQ(std::string(info.nativeText), sentence.at("native"));
            EXPECT_EQ(std::string(info.roleText), sentence.value("role", ""));
            // A sentence that doesn't say otherwise has no teacher audio but is studied, so the
            // defaults differ.
            const bool teacher = sentence.value("teacher", false), study = sentence.value("study", true);
            // The expected value is a sum: 3 with teacher audio and study files, 2 for study
            // alone, 1 for teacher audio alone, 0 for neither.
            EXPECT_EQ(files.extract(n), (teacher ? 1 : 0) + (study ? 2 : 0)) << sentence.at("text");
            if (!study)
                continue;
            EXPECT_TRUE(assess::WaveFile::ReadWaveFile(files.file(n, ".wav"))) << sentence.at("text");
            // A meta file that doesn't parse gives -1, which no word count equals, so this line
            // also catches parse failures.
            EXPECT_EQ(metaCounts(files.file(n, ".wav.meta")).first, wordsOf(sentence.at("text")))
                << sentence.at("text");
        }
    }
    EXPECT_GT(locked, 0) << "some packages use the locked layout";
    EXPECT_LT(locked, static_cast<int>(lessons.size())) << "and some the plain one";
}

TEST(DemoContentTest, AnotherVoiceScoresAndScoresLowerAgainstAnotherSentence)
{
    TempDir work;
    // The trailing slash is added here because the engine receives the prompt folder as one string
    // ending in it.
    const std::string prompts = work.path().string() + "/";
    for (const json& lesson : lessonsOfDescription()) {
        const LessonFiles files(lesson.at("lessonId"));
        std::vector<int> studied;
        // extract() both filters and prepares: a result of 2 or 3 means the recording and its
        // model were written, and score() below reads those files.
        for (int n = 1; n <= files.count(); ++n)
            if (files.extract(n) >= 2)
                studied.push_back(n);
        // With a single studied sentence the neighbour would be the sentence itself, and it could
        // never score lower than itself.
        ASSERT_GE(studied.size(), 2u) << lesson.at("lessonId");
        for (std::size_t i = 0; i < studied.size(); ++i) {
            // The neighbour wraps round at the end: studied sentences 1, 3 and 4 are compared as 1
            // with 3, 3 with 4 and 4 with 1.
            const int own = studied[i], other = studied[(i + 1) % studied.size()];
            const std::string text = files.texts(own).text;
            // Another speaker of the references' accent. With the placeholder models, other accents
            // (en-gb, en-gb-x-rp, en-gb-scotland) score one or two short sentences as well against a
            // neighbour as against their own.
            const auto pupil = speechfixture::SpeechFixture::speak(text, "en-us+f3");
            const std::string learner = work.file("learner.wav");
            ASSERT_TRUE(assess::WaveFile::SaveWaveFile(learner, pupil.audio));
            // The learner's recording stays the same for both calls; only the reference recording
            // and its model change with n, so the two scores differ by the reference alone.
            auto score = [&](int n) {
                const std::string meta = readBytes(files.file(n, ".wav.meta"));
                return assess::DiagnoseEmbeddedInterface1(files.file(n, ".wav").c_str(), learner.c_str(), meta.data(),
                                                          static_cast<std::int32_t>(meta.size()), prompts.c_str());
            };
            const assess::AResult right = score(own), wrong = score(other);
            EXPECT_GE(right.returnCode, 0) << text;
            // A negative return code for the wrong sentence counts as a pass, since the engine
            // refused it. If both are scored, the wrong one must be strictly lower; a tie fails.
            EXPECT_TRUE(wrong.returnCode < 0 || wrong.sentenceScore < right.sentenceScore)
                << text << " scored " << right.sentenceScore << " against itself and " << wrong.sentenceScore
                << " against \"" << files.texts(other).text << "\"";
        }
    }
}

TEST(DemoContentTest, AnalysisArchivesExtractToFilesTheEngineAccepts)
{
    for (const json& lesson : lessonsOfDescription()) {
        const std::string id = std::to_string(lesson.at("lessonId").get<std::int64_t>());
        const LessonFiles files(lesson.at("lessonId"));
        TempDir folder;
        ZipArchive zip;
        ASSERT_TRUE(zip.unzipOpenFile((kDemo / "files" / "wavMetaLog" / (id + ".zip")).string()));
        ASSERT_TRUE(zip.unzipFileTo(folder.path().string(), std::nullopt, true));
        // The archive is closed before its extracted files are read.
        zip.unzipCloseFile();
        for (int n = 1; n <= files.count(); ++n) {
            // This call also writes the meta file that the next step reads, so it can't be dropped
            // as a mere filter.
            if (files.extract(n) < 2)
                continue;
            const int phones = metaCounts(files.file(n, ".wav.meta")).second;
            // Stops on 0 and on the -1 of an unparsed meta before the number is passed on as the
            // expected count of values.
            ASSERT_GT(phones, 0);
            const auto values = assess::AnalysisFile::read(folder.file(std::to_string(n) + ".wav"), phones);
            // An ASSERT, because the next line dereferences the result.
            ASSERT_TRUE(values) << "lesson " << id << " sentence " << n;
            EXPECT_EQ(values->size(), static_cast<std::size_t>(phones));
        }
    }
}

TEST(DemoContentTest, TheDefaultBookIsServedUnderThatBook)
{
    const json shipped = readJson(kDemo / "share" / "yuzhuang.txt");
    ASSERT_EQ(shipped.size(), 1u) << "one default book: its lessons are numbered from 896";
    const json& book = shipped[0];
    const json catalogue = readWire(kDemo / "webcall" / "getBooksByDomain.json");
    EXPECT_TRUE(std::any_of(catalogue.begin(), catalogue.end(), [&](const json& served) {
        // Both ids must match in the same catalogue entry; a match spread over two books doesn't
        // count.
        return served.at("bookIndexInSeries") == book.at("bookIndexId") && served.at("bookId") == book.at("bookId");
    }));
    const json lessons = readWire(kDemo / "webcall" / "getLessonsByBookIdByOrder" /
                                  (std::to_string(book.at("bookIndexId").get<std::int64_t>()) + ".json"));
    // Equal lengths are required first, because the loop uses one index for both lists.
    ASSERT_EQ(lessons.size(), book.at("lessonName").size());
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        // Ids follow the position in the book: 896 for the first lesson, 897 for the second, and
        // so on.
        EXPECT_EQ(lessons[i].at("lessonId"), 896 + static_cast<int>(i));
        EXPECT_EQ(lessons[i].at("lessonName"), book.at("lessonName")[i]);
    }
    // Without such a name the comparison above would never exercise the "@" that readWire turns
    // back into an apostrophe.
    EXPECT_TRUE(std::any_of(lessons.begin(), lessons.end(), [](const json& lesson) {
        return lesson.at("lessonName").get<std::string>().find('\'') != std::string::npos;
    })) << "a lesson name with an apostrophe travels";
    // The first packPath entry belongs to the first lesson, so the shipped copy must equal the
    // served package of lesson 896 byte for byte.
    const fs::path ready = kDemo / "share" / book.at("packPath")[0].get<std::string>();
    EXPECT_EQ(readBytes(ready), readBytes(packageOf(896)));
    EXPECT_TRUE(fs::exists(kDemo / "share" / "BookImage" / book.at("imgSrc").get<std::string>()));
}

TEST(DemoContentTest, TheTestPapersOfTheWebsiteHomeworkAreWritten)
{
    const json homework = readWire(kDemo / "webcall" / "getOtherHomeWorks.json");
    std::size_t papers = 0;
    for (const json& work : homework) {
        const std::string examId = work.at("examId");
        // The id is compared as a string, the form it has in the reply.
        if (work.at("bookId") != "61")
            continue;
        ++papers;
        const std::string zip = readBytes(kDemo / "files" / "papers" / (examId + ".zip"));
        // Zip files start with "PK". For a missing paper readBytes gives an empty string, whose
        // substr is empty too, so the check fails without throwing.
        EXPECT_EQ(zip.substr(0, 2), "PK") << examId;
    }
    EXPECT_EQ(papers, 2u);
}

// A phone's gallery rows show a work's "imgUrl" and a tablet's tiles of a dubber's works its "urlPath" with
// ".xml" read as ".jpg": both must name a picture the demo server serves (its files/ folder under the base).
TEST(DemoContentTest, EveryDubbingWorkNamesServedPicturesForItsRowAndItsTabletTile)
{
    const json dubbing = readJson(kDemo / "dubbing.json");
    ASSERT_FALSE(dubbing.at("works").empty());
    // This is the literal text of the placeholder in the JSON, not an expanded address; cutting it
    // off leaves a path relative to the files folder.
    const std::string base = "${base}/";
    for (const json& work : dubbing.at("works")) {
        std::string tile = work.at("urlPath");
        // Only the last ".xml" is replaced, so "${base}/a/b.xml" becomes "${base}/a/b.jpg". A path
        // without it is checked as it stands.
        if (const auto xml = tile.rfind(".xml"); xml != std::string::npos)
            tile.replace(xml, 4, ".jpg");
        for (const std::string& address : {work.at("imgUrl").get<std::string>(), tile}) {
            // A search that may match only at position 0 is a test for the prefix. It must hold
            // before substr below cuts off the prefix's length.
            ASSERT_EQ(address.rfind(base, 0), 0u) << work.at("id") << ": " << address;
            const std::string picture = readBytes(kDemo / "files" / address.substr(base.size()));
            // FF D8 FF opens a JPEG file, and a missing picture reads as empty and fails here.
            EXPECT_EQ(picture.substr(0, 3), "\xFF\xD8\xFF") << work.at("id") << ": " << address << " is no JPEG";
        }
    }
}

TEST(DemoContentTest, TwoLessonsSharingALessonIdAreRefusedByName)
{
    TempDir work;
    json description = readJson(kDescription);
    // Gives the second book's first lesson the id of the default book's first lesson.
    description["books"][1]["lessons"][0]["lessonId"] = 896;
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the command below reads it.
    std::ofstream(work.file("twice.json")) << description.dump();
    // The paths are quoted for the shell so that blanks in them don't split an argument. Normal
    // output is dropped, and the error output is kept to be searched for the id.
    const std::string command = std::string("\"") + PARLORA_DEMOCONTENT + "\" \"" + work.file("twice.json") + "\" \"" +
                                work.file("out") + "\" > /dev/null 2> \"" + work.file("errors.txt") + "\"";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(readBytes(work.file("errors.txt")).find("896"), std::string::npos);
    // The tool must refuse before it creates the output folder, so that no half-written content is
    // left behind.
    EXPECT_FALSE(fs::exists(work.file("out")));
}

TEST(DemoContentTest, APerfectGameRoundOfEveryDemoWordListBeatsTheTargetScore)
{
    // A game round asks the words of the list's first page, ten points for each right answer; the result shows
    // the winning picture only for a score above the target.
    const json vocabulary = readJson(kDescription).at("vocabulary");
    const long target = std::stol(vocabulary.at("targetScore").get<std::string>());
    EXPECT_GT(target, 0);
    int lists = 0;
    for (const auto& [name, pages] : vocabulary.at("wordPages").items()) {
        // An empty list can't start a round, so it is skipped; the count of lists checked at the
        // end keeps the test from passing when every list is skipped.
        if (pages.empty() || pages[0].empty()) continue;
        ++lists;
        // The comparison is strict: for a target of 100, ten words reach exactly 100 and fail, and
        // eleven words are needed.
        EXPECT_GT(10 * static_cast<long>(pages[0].size()), target) << name;
    }
    EXPECT_GT(lists, 0);
}

}  // namespace demo_content_test
