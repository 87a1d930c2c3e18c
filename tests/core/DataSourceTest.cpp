/*
 * Exercises the shared DataSource: the shelf, results, login names, lists per user and current
 * lesson, and above all how this state reaches the disk and comes back. Tests change the state
 * through data(), and many then call restart(), which drops the instance and builds a new one from
 * what was saved. Tests of bad archives put their file in place before the instance is created,
 * because that is when it is read. The last one kills forked writers in the middle of saving and
 * checks what they leave behind.
 */
#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/StoragePaths.h"
#include "core/Student.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace data_source_test {

namespace fs = std::filesystem;
using fnd::ArchiveArray;
using fnd::ArchiveDictionary;
using fnd::ArchiveValue;

// The id depends on the index alone, so lesson 0 has lessonId 100 in any book. Of the statuses
// used in these tests, 1 is downloadable, 2 is downloading and 3 is ready.
std::shared_ptr<Lesson> makeLesson(std::int64_t bookIndexID, std::int64_t index, int status) {
    auto lesson = std::make_shared<Lesson>();
    lesson->bookIndexID = bookIndexID;
    lesson->lessonIndexID = index;
    lesson->lessonId = 100 + index;
    lesson->lessonName = "Lesson " + std::to_string(index);
    lesson->status = status;
    return lesson;
}

// Lesson indexes follow the position in statuses: makeBook(5, {3, 1, 2}) gives bookID 50 and
// lessons 0, 1 and 2, the first of them ready. An empty list gives a book without lessons.
std::shared_ptr<Book> makeBook(std::int64_t bookIndexID, std::vector<int> statuses) {
    auto book = std::make_shared<Book>();
    book->bookIndexID = bookIndexID;
    book->bookID = bookIndexID * 10;
    book->bookName = "Book " + std::to_string(bookIndexID);
    std::vector<std::shared_ptr<Lesson>> lessons;
    for (size_t i = 0; i < statuses.size(); ++i)
        lessons.push_back(makeLesson(bookIndexID, static_cast<std::int64_t>(i), statuses[i]));
    book->setLessons(lessons);
    return book;
}

// Leaves the result date unset, so a date found after saveNewResult was put there by the save.
std::shared_ptr<Result> makeResult(std::int64_t bookIndexID, double score) {
    auto result = std::make_shared<Result>();
    result->resultType = Result::CardWorkType1;
    result->bookIndexID = bookIndexID;
    result->totalScore = score;
    return result;
}

class DataSourceTest : public ::testing::Test {
protected:
    // Releasing the instance saves once more, so it has to happen while env still exists. The
    // bundle version is static and would otherwise carry over into the next test.
    void TearDown() override {
        DataSource::releaseInstance();
        AppInfo::setBundleVersion("0.1.0");
    }

    std::shared_ptr<DataSource> data() { return DataSource::sharedDataSource(); }
    // The release saves what the old instance holds, so the new one reads that state. A pointer a
    // test took earlier still reaches the old object, which is then no longer the shared one.
    std::shared_ptr<DataSource> restart() {
        DataSource::releaseInstance();
        return DataSource::sharedDataSource();
    }
    // Sets the two values the user key is built from: domain d1 with id 23 gives the key d1_23
    // under which results are stored.
    void logIn(const std::string& domain, std::int64_t userId) {
        data()->appInfo()->domainId = domain;
        data()->appInfo()->userId = userId;
    }
    fs::path archivePath() { return env.home() / "Documents" / "UserData.arch"; }
    // A default-books resource of three books (the first with a cover) as the resource root.
    void useThreeDefaultBooks() {
        fs::create_directories(resources.path() / "BookImage");
        writeWholeFile(resources.path() / "BookImage" / "grade3.png", "cover bytes");
        writeWholeFile(resources.path() / "yuzhuang.txt", R"([
            {"bookId": 9001, "bookName": "英语三年级上册", "imgSrc": "grade3.png", "bookIndexId": 9001,
             "countLesson": 3, "lessonName": ["Unit 1 Hello!", "Unit 2 Colours", "Unit 3 Look at me!"],
             "packPath": ["", "", ""]},
            {"bookId": 9002, "bookName": "英语四年级上册", "bookIndexId": 9002, "lessonName": ["Unit 1"]},
            {"bookId": 9003, "bookName": "日常口语", "bookIndexId": 9003, "lessonName": ["Greetings"]}])");
        fnd::StorageFolders::setResourceRoot(resources.path());
    }
    // The archive as written once every save so far is in it.
    std::string archiveBytes() {
        // Saves are written in the background, so the read has to follow synchronize or it could
        // find the previous content. A file that cannot be read gives an empty string.
        EXPECT_TRUE(data()->synchronize());
        return fnd::AtomicFile::read(archivePath()).value_or("");
    }

    AppEnvironment env;
    TempDir resources;
};

TEST_F(DataSourceTest, FirstStartHasEmptyCollectionsAndNewRecords) {
    auto d = data();
    EXPECT_TRUE(d->userBookIndexIDs.empty());
    EXPECT_TRUE(d->userBooks.empty());
    EXPECT_TRUE(d->userResults.empty());
    EXPECT_TRUE(d->lastSchools.empty());
    // An index of 0 is also a real lesson index, so it does not by itself mean that nothing is
    // chosen. The null returned by the two lookups below does.
    EXPECT_EQ(d->currentBookIndexID, 0);
    EXPECT_EQ(d->currentLessonIndexID, 0);
    EXPECT_FALSE(d->currentBook());
    EXPECT_FALSE(d->currentLesson());
    EXPECT_TRUE(d->appInfo()->isFirstLaunch);
    EXPECT_EQ(d->appSetting()->passScore, 75);
    EXPECT_FALSE(d->archiveWasDamaged());
}

TEST_F(DataSourceTest, StateSurvivesARestartExactly) {
    auto d = data();
    logIn("d1", 23);
    d->appInfo()->userName = "ann";
    d->appInfo()->passWord = "pw";
    d->appSetting()->strictDegree = 2;
    auto book = makeBook(5, {3, 1, 2});
    d->addUserBook(book);
    d->addUserBook(makeBook(6, {1}));
    d->moveUserBookToFirst(book);
    // Lesson 0 has status 3. A lesson that is not ready would make currentLesson() return null
    // after the restart.
    d->setCurrentLesson(book->lessons[0]);
    d->booksCache["9"] = makeBook(9, {});
    d->cacheBookIndexIDs = {"9"};
    d->saveNewResult(makeResult(5, 80));
    // Saved after the result of 80 points, so it comes first in the list: entry 0 has 90 points
    // once the state is read back.
    d->saveNewResult(makeResult(6, 90));
    d->saveHomework(ArchiveValue(ArchiveArray{ArchiveDictionary{{"homeworkId", 1}}}));
    d->saveOtherHomework(ArchiveValue(ArchiveArray{"w1"}));
    d->saveExamBooks(ArchiveValue(ArchiveArray{ArchiveValue(makeBook(40, {}))}), "2");
    d->saveExamLessons(ArchiveValue(ArchiveArray{ArchiveValue(makeLesson(40, 0, 3))}), 40);
    d->userExamBooks = {makeBook(41, {})};
    d->ExamLessonsArray = {makeLesson(41, 0, 0)};
    auto school = std::make_shared<Student>();
    school->domainId = "d1";
    school->schoolUrl = "http://school";
    d->lastSchools = {ArchiveValue(school)};
    d->lastDistricts = {ArchiveDictionary{{"id", 3}, {"name", "区"}}};
    d->bindTelephoneNumber = "13900000000";
    d->saveUserName("ann");
    d->saveUserName("bob");
    d->saveDataSource();
    const auto before = archiveBytes();

    auto r = restart();
    EXPECT_EQ(r->userBookIndexIDs, (std::vector<std::string>{"5", "6"}));
    ASSERT_TRUE(r->currentBook());
    EXPECT_EQ(r->currentBook()->bookName, "Book 5");
    ASSERT_TRUE(r->currentLesson());
    EXPECT_EQ(r->currentLesson()->lessonId, 100);
    // The lesson was saved with status 2 and comes back as 1, so the pupil can start the download
    // again.
    EXPECT_EQ(r->currentBook()->lessons[2]->status, 1) << "a download never survives the process";
    ASSERT_EQ(r->userResults["d1_23"].size(), 2u);
    EXPECT_EQ(r->userResults["d1_23"][0]->totalScore, 90);
    EXPECT_EQ(r->userNames["d1"], (std::vector<std::string>{"bob", "ann"}));
    EXPECT_EQ(r->lastSchools[0].objectAs<Student>()->schoolUrl, "http://school");
    EXPECT_EQ(r->lastDistricts[0].asDictionary().at("name").toString(), "区");
    EXPECT_EQ(r->bindTelephoneNumber, "13900000000");
    EXPECT_EQ(r->userExamBooks.size(), 1u);
    EXPECT_EQ(r->ExamLessonsArray.size(), 1u);
    EXPECT_EQ(r->appInfo()->userName, "ann");
    EXPECT_EQ(r->appInfo()->passWord, "pw");
    EXPECT_EQ(r->appSetting()->strictDegree, 2);
    EXPECT_EQ(r->cacheBookWithBookIndexID(9)->bookID, 90);

    // Saved again unchanged, the archive is the same but for the status of the lesson that was downloading.
    r->saveUserBooks();
    auto after = archiveBytes();
    // The old instance still holds the original state. With its third lesson set to 1 it matches
    // what the new instance read, so equal bytes show that nothing else changed on the way through
    // the file. The first archive differs because it still has status 2.
    book->lessons[2]->status = 1;
    d->saveUserBooks();
    EXPECT_EQ(after, archiveBytes());
    EXPECT_NE(before, after);
}

TEST_F(DataSourceTest, PasswordIsKeptInTheSecretStoreNotInTheDefaults) {
    logIn("d1", 23);
    data()->appInfo()->passWord = "s3cret-pw";
    data()->saveAppInfos();
    // The defaults have to be on disk before the file is searched, or the search would prove
    // nothing.
    ASSERT_TRUE(fnd::UserDefaults::standard()->synchronize());
    auto preferences = fnd::AtomicFile::read(env.home() / "Preferences.json").value_or("");
    EXPECT_EQ(preferences.find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(fnd::SecretStore::standard()->get(DataSource::kPasswordSecretKey), "s3cret-pw");
    EXPECT_EQ(restart()->appInfo()->passWord, "s3cret-pw");
    data()->appInfo()->passWord.clear();
    data()->saveAppInfos();
    // An empty password removes the stored secret; it is not kept as an empty text.
    EXPECT_FALSE(fnd::SecretStore::standard()->get(DataSource::kPasswordSecretKey));
}

TEST_F(DataSourceTest, AnUpdateTurnsAutoLoginOffAndKeepsTheRest) {
    AppInfo::setBundleVersion("1.0");
    data()->appInfo()->userName = "ann";
    data()->appInfo()->autoLogin = true;
    data()->saveDataSource();
    // The version is still 1.0 here, so a plain restart leaves the automatic login on. The next
    // restart finds 1.1 and turns it off.
    EXPECT_TRUE(restart()->appInfo()->autoLogin);
    AppInfo::setBundleVersion("1.1");
    auto r = restart();
    EXPECT_FALSE(r->appInfo()->autoLogin);
    // The version is stored without its dot, so 1.1 becomes 11.
    EXPECT_EQ(r->appInfo()->localAppVersion, "11");
    EXPECT_EQ(r->appInfo()->userName, "ann");
}

TEST_F(DataSourceTest, LastOpenDateIsTheTimeOfTheLastSave) {
    const double savedAt = env.clock().now();
    data()->saveDataSource();
    // A day of 86400 seconds passes before the second reader loads, so a date taken at loading
    // instead of at saving would be noticed.
    env.clock().setNow(savedAt + 86400);
    DataSource readLater; // a second reader, so that nothing is saved in between
    EXPECT_EQ(readLater.appInfo()->lastOpenDate(), fnd::Date{savedAt});
}

TEST_F(DataSourceTest, LoginNamesMostRecentFirstAtMostThree) {
    logIn("d1", 1);
    // The fourth name pushes out the oldest: after A, B, C and D the list is D, C, B.
    for (const char* name : {"A", "B", "C", "D"}) data()->saveUserName(std::string(name));
    EXPECT_EQ(data()->userNames["d1"], (std::vector<std::string>{"D", "C", "B"}));
    // A name that is already listed moves to the front and is not added again, so D, C, B turns
    // into B, D, C.
    data()->saveUserName(std::string("B"));
    EXPECT_EQ(data()->userNames["d1"], (std::vector<std::string>{"B", "D", "C"}));
    // Saving no name leaves the list alone, and the restart shows that the stored one is unchanged
    // too.
    data()->saveUserName(std::nullopt);
    EXPECT_EQ(restart()->userNames["d1"], (std::vector<std::string>{"B", "D", "C"}));
}

TEST_F(DataSourceTest, UserKeysOfDifferentAccountsNeverMeet) {
    // Joined without a separator, domain 1 with id 23 and domain 12 with id 3 would both give 123,
    // and one account would see the other's results.
    logIn("1", 23);
    data()->saveNewResult(makeResult(1, 50));
    logIn("12", 3);
    EXPECT_TRUE(data()->userResults[data()->userKey()].empty());
    data()->saveNewResult(makeResult(2, 60));
    EXPECT_EQ(data()->userResults.size(), 2u);
    EXPECT_NE(DataSource::userKeyFor("1", 23), DataSource::userKeyFor("12", 3));
    // A domain with an underscore of its own is the harder case: a_1 followed directly by 2 reads
    // the same as a joined to 12 by an underscore.
    EXPECT_NE(DataSource::userKeyFor("a_1", 2), DataSource::userKeyFor("a", 12));
}

TEST_F(DataSourceTest, ResultsNewestFirstAndRemovalByBook) {
    logIn("d", 7);
    auto first = makeResult(1, 10), second = makeResult(2, 20), third = makeResult(1, 30);
    for (const auto& r : {first, second, third}) data()->saveNewResult(r);
    // A null result is ignored, so the list below has three entries and not four.
    data()->saveNewResult(nullptr);
    auto& results = data()->userResults["d_7"];
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], third);
    EXPECT_TRUE(third->resultDate());
    // The three results try both conditions of the removal: first is uploaded and of book 1,
    // second is uploaded but of book 2, and third is of book 1 but not uploaded.
    first->isResultUpload = true;
    second->isResultUpload = true;
    data()->removeResultForBook(makeBook(1, {}));
    // Only the uploaded result of book 1 goes; the one still waiting for the server stays.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], third);
    EXPECT_EQ(results[1], second);
}

TEST_F(DataSourceTest, GuestAndZeroIdsStoreNoLists) {
    // User id 0 is the guest. Homework and exam books saved for it are dropped.
    logIn("parlora", 0);
    data()->saveHomework(ArchiveValue(ArchiveArray{1}));
    data()->saveOtherHomework(ArchiveValue(ArchiveArray{1}));
    data()->saveExamBooks(ArchiveValue(ArchiveArray{1}), "1");
    // This call is refused for its book id of 0 and not for the guest: the same user stores
    // lessons under id 4 further down.
    data()->saveExamLessons(ArchiveValue(ArchiveArray{1}), 0);
    EXPECT_TRUE(data()->userHomeworks.empty());
    EXPECT_TRUE(data()->otherHomework.empty());
    EXPECT_TRUE(data()->uExamBooks.empty());
    EXPECT_TRUE(data()->tExamLessons.empty());
    EXPECT_FALSE(fs::exists(archivePath())) << "nothing was saved";
    data()->saveExamLessons(ArchiveValue(ArchiveArray{1}), 4);
    EXPECT_EQ(data()->tExamLessons.count("4"), 1u);
    // The file can be expected to exist only after synchronize, since the save itself may return
    // before the write is done.
    EXPECT_TRUE(data()->synchronize());
    EXPECT_TRUE(fs::exists(archivePath()));
}

TEST_F(DataSourceTest, CurrentLessonOnlyWhenReady) {
    auto book = makeBook(3, {1, 2, 3});
    data()->addUserBook(book);
    // The lessons have the statuses 1, 2 and 3, so index 2 is the one that is ready. Index 5 lies
    // past the end of the list and has to give null.
    for (auto [index, ready] : {std::pair{0, false}, {1, false}, {2, true}, {5, false}}) {
        data()->currentBookIndexID = 3;
        data()->currentLessonIndexID = index;
        EXPECT_EQ(data()->currentLesson() != nullptr, ready) << index;
    }
    // Null does not clear the choice: the index stays at 5, the value set in the last round above.
    data()->setCurrentLesson(nullptr);
    EXPECT_EQ(data()->currentLessonIndexID, 5);
}

TEST_F(DataSourceTest, ShelfOperations) {
    // Needed for the last step of this test, where clearing an empty shelf reads the default
    // books.
    useThreeDefaultBooks();
    auto a = makeBook(1, {1}), b = makeBook(2, {3}), c = makeBook(3, {1});
    // Book a is added twice. The second time neither adds an entry nor changes the order.
    for (const auto& book : {a, b, c, a}) data()->addUserBook(book);
    EXPECT_EQ(data()->userBookIndexIDs, (std::vector<std::string>{"1", "2", "3"}));
    data()->moveUserBookToFirst(c);
    EXPECT_EQ(data()->userBookIndexIDs, (std::vector<std::string>{"3", "1", "2"}));
    // Books 3 and 1 have just a downloadable lesson and go; book 2 has a ready one and stays.
    data()->clearUserBook();
    EXPECT_EQ(data()->userBookIndexIDs, (std::vector<std::string>{"2"}));
    EXPECT_EQ(data()->userBooks.size(), 1u);
    data()->removeUserBook(b);
    // Null is accepted and removes nothing.
    data()->removeUserBook(nullptr);
    EXPECT_TRUE(data()->userBooks.empty());
    data()->clearUserBook(); // an empty shelf gets the default books
    EXPECT_EQ(data()->userBookIndexIDs, (std::vector<std::string>{"9001", "9002", "9003"}));
}

TEST_F(DataSourceTest, DefaultBooksFromTheResource) {
    useThreeDefaultBooks();
    data()->addDefaultBooks();
    auto first = data()->userBookWithBookIndexID(9001);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bookName, "英语三年级上册");
    ASSERT_EQ(first->lessons.size(), 3u);
    EXPECT_EQ(first->lessons[1]->lessonId, 897);
    EXPECT_EQ(first->lessons[1]->lessonIndexID, 1);
    EXPECT_EQ(first->lessons[1]->lessonName, "Unit 2 Colours");
    EXPECT_EQ(first->lessons[1]->status, 1);
    // The cover named by imgSrc must end up at the path the application uses for this book's
    // image.
    EXPECT_TRUE(fs::exists(*EVGetPathWithType(EVPathTypeBookImage, std::shared_ptr<const Book>(first))));
    EXPECT_FALSE(data()->currentLesson());
}

TEST_F(DataSourceTest, DefaultBooksWithPackagesBecomeReady) {
    TempDir resources;
    fs::create_directories(resources.path() / "BookImage");
    fs::create_directories(resources.path() / "packages");
    writeWholeFile(resources.path() / "packages" / "l1.pkg", "package bytes");
    // Mixes good and bad input: a bookId given as text, a cover that does not exist, a package
    // list shorter than the lesson list, an entry that is no book, and a package path that climbs
    // out of the resource folder.
    writeWholeFile(resources.path() / "yuzhuang.txt", R"([
        {"bookId": "7", "bookName": "B", "imgSrc": "none.png", "bookIndexId": 70, "countLesson": 3,
         "lessonName": ["one", "two", "three"], "packPath": ["", "packages/l1.pkg"]},
        "not a book",
        {"bookIndexId": 71, "lessonName": ["x"], "packPath": ["../yuzhuang.txt"]}])");
    data()->addDefaultBooks(resources.path());
    auto book = data()->userBookWithBookIndexID(70);
    ASSERT_TRUE(book);
    // The text "7" is read as the number 7.
    EXPECT_EQ(book->bookID, 7);
    EXPECT_EQ(book->lessons[0]->status, 1);
    EXPECT_EQ(book->lessons[1]->status, 3);
    EXPECT_EQ(book->lessons[2]->status, 1) << "beyond the package list: downloadable";
    EXPECT_EQ(readWholeFile(*EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(book->lessons[1]))),
              "package bytes");
    // The lesson that came with its package is also made the current one: book 70, lesson 1.
    EXPECT_EQ(data()->currentBookIndexID, 70);
    EXPECT_EQ(data()->currentLessonIndexID, 1);
    EXPECT_EQ(data()->userBookWithBookIndexID(71)->lessons[0]->status, 1) << "no files from outside the resources";
    // The entry that is no book is skipped, and the book after it is still added.
    EXPECT_EQ(data()->userBookIndexIDs, (std::vector<std::string>{"70", "71"}));

    // When the resource cannot be parsed, logging in again still empties the shelf and has no
    // default books to fill it with.
    writeWholeFile(resources.path() / "yuzhuang.txt", "{not json");
    fnd::StorageFolders::setResourceRoot(resources.path());
    data()->reLoginSetYES();
    EXPECT_TRUE(data()->userBooks.empty());
}

TEST_F(DataSourceTest, ReLoginRereadsTheListeningListsOfTheNewUser) {
    logIn("d", 1);
    data()->userExamBooks = {makeBook(50, {})};
    data()->ExamLessonsArray = {makeLesson(50, 0, 3)};
    data()->saveUserBooks();
    data()->ExamLessonsArray.push_back(makeLesson(50, 1, 3)); // not saved
    logIn("d", 2);
    // The lists in memory are replaced by what was saved for the user now logged in. User 2 has
    // saved nothing, so both become empty.
    data()->reLoginReSetListenExam();
    EXPECT_TRUE(data()->ExamLessonsArray.empty());
    EXPECT_TRUE(data()->userExamBooks.empty());
    logIn("d", 1);
    data()->reLoginReSetListenExam();
    // User 1 had two lessons in memory, but the second was added after the save, so one comes
    // back.
    EXPECT_EQ(data()->ExamLessonsArray.size(), 1u);
}

TEST_F(DataSourceTest, ReleaseWithoutInstanceDoesNothingAndTheNextRestores) {
    // Releasing without an instance must not create one just to save it, which would leave an
    // archive file behind.
    DataSource::releaseInstance();
    DataSource::releaseInstance();
    EXPECT_FALSE(fs::exists(archivePath()));
    data()->addUserBook(makeBook(8, {3}));
    DataSource::releaseInstance();
    EXPECT_TRUE(data()->userBookWithBookIndexID(8));
}

TEST_F(DataSourceTest, DamagedArchiveIsSetAsideNotOverwritten) {
    fs::create_directories(archivePath().parent_path());
    // The text breaks off inside the root dictionary, as a file cut short would.
    writeWholeFile(archivePath(), "{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":{\"$dict\":");
    auto d = data();
    EXPECT_TRUE(d->archiveWasDamaged());
    EXPECT_TRUE(d->userBooks.empty());
    EXPECT_EQ(readWholeFile(archivePath().string() + ".damaged"),
              "{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":{\"$dict\":");
    // With the damaged file set aside, the save writes a new archive under the usual name, and the
    // next start reads that one.
    d->saveUserBooks();
    EXPECT_FALSE(restart()->archiveWasDamaged());
}

TEST_F(DataSourceTest, EveryMalformedArchiveIsSetAsideAsDamaged) {
    // Opens the outer object. The cases built on it add the root value and the closing brace.
    const std::string head = "{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":";
    const std::string book = "{\"$class\":\"Book\",\"$version\":1,\"fields\":{}}";
    // Brackets and braces are balanced in these contents, so what has to be refused is the
    // structure: a wrong type, a version or class that does not exist, nesting that is too deep,
    // or a root of the wrong kind.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"archive name not a text", "{\"archive\":1,\"version\":1,\"root\":{\"$dict\":{}}}"},
        {"class name not a text", head + "{\"$dict\":{\"userBooks\":{\"$dict\":{\"1\":{\"$class\":[]}}}}}}"},
        {"version not a number",
         head + "{\"$dict\":{\"userBooks\":{\"$dict\":{\"1\":{\"$class\":\"Book\",\"$version\":\"1\"}}}}}}"},
        {"version of no class", head + "{\"$dict\":{\"userBooks\":{\"$dict\":{\"1\":{\"$class\":\"Book\",\"$version\":99}}}}}}"},
        {"unknown class", head + "{\"$dict\":{\"userResults\":{\"$dict\":{\"d1\":[{\"$class\":\"NoSuchRecord\"}]}}}}}"},
        {"nested 50000 deep", head + "{\"$dict\":{\"lastCities\":" + std::string(50000, '[') + std::string(50000, ']') + "}}}"},
        {"root no dictionary", head + "[" + book + "]}"},
    };
    for (const auto& [name, content] : cases) {
        // The release comes first because it saves, and would otherwise write over the content
        // prepared for this case. The old copy is removed so that the new one gets the plain
        // .damaged name and not a numbered one.
        DataSource::releaseInstance();
        fs::remove(archivePath().string() + ".damaged");
        fs::create_directories(archivePath().parent_path());
        writeWholeFile(archivePath(), content);
        auto d = data();
        EXPECT_TRUE(d->archiveWasDamaged()) << name;
        EXPECT_TRUE(d->userBooks.empty()) << name;
        EXPECT_EQ(readWholeFile(archivePath().string() + ".damaged"), content) << name;
        EXPECT_TRUE(d->saveUserBooks()) << name;
    }
    EXPECT_FALSE(restart()->archiveWasDamaged());
}

TEST_F(DataSourceTest, LaterDamagedArchivesAreKeptBesideTheFirst) {
    for (int round = 0; round < 8; ++round) {
        // Here too the release has to come before the damaged text is written, since it saves the
        // state of the round before.
        DataSource::releaseInstance();
        fs::create_directories(archivePath().parent_path());
        writeWholeFile(archivePath(), "damaged " + std::to_string(round));
        EXPECT_TRUE(data()->archiveWasDamaged()) << round;
    }
    const std::string base = archivePath().string() + ".damaged";
    EXPECT_EQ(readWholeFile(base), "damaged 0") << "the first stays";
    // Eight rounds give one plain copy and seven later ones. With five of those kept, damaged 1
    // and damaged 2 are dropped, so .1 holds damaged 3 and .5 holds damaged 7.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(readWholeFile(base + "." + std::to_string(n)), "damaged " + std::to_string(n + 2))
            << "the latest five numbered ones stay, in order";
    EXPECT_FALSE(fs::exists(base + ".6"));
}

TEST_F(DataSourceTest, RecordsWithMissingOrWrongTypedFieldsAreRepairedAndTheFileAsReadIsKept) {
    data()->addUserBook(makeBook(8, {3}));
    data()->saveNewResult(makeResult(8, 90));
    ASSERT_TRUE(data()->saveUserBooks());
    EXPECT_FALSE(restart()->archiveWasDamagedInPart()) << "what the application writes reads back whole";
    DataSource::releaseInstance();

    std::vector<std::string> logged;
    // The sink has to be set before the load, as the message is logged while the archive is read.
    // It refers to a local vector, so it is taken off again right after.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view message) { logged.emplace_back(message); });
    // The one record has a number where bookName should be a text and has no bookID at all. The
    // log line checked below must name both fields.
    const std::string content =
        "{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":{\"$dict\":{\"userBooks\":{\"$dict\":{\"8\":"
        "{\"$class\":\"Book\",\"$version\":1,\"fields\":{\"bookIndexID\":8,\"bookName\":5}}}}}}}";
    writeWholeFile(archivePath(), content);
    auto d = data();
    fnd::Log::setSink({});
    EXPECT_FALSE(d->archiveWasDamaged());
    EXPECT_TRUE(d->archiveWasDamagedInPart());
    ASSERT_TRUE(d->userBookWithBookIndexID(8)) << "what could be read is kept";
    const std::string before = archivePath().string() + ".before-repair";
    EXPECT_FALSE(fs::exists(before)) << "the copy is made by the first save over the file";
    auto line = std::find_if(logged.begin(), logged.end(),
                             [](const std::string& text) { return text.find("read in part") != std::string::npos; });
    ASSERT_NE(line, logged.end());
    EXPECT_NE(line->find("Book.bookName"), std::string::npos) << *line;
    EXPECT_NE(line->find("Book.bookID"), std::string::npos) << *line;

    d->currentLessonIndexID = 4;
    ASSERT_TRUE(d->saveUserBooks());
    EXPECT_EQ(readWholeFile(before), content);
    ASSERT_TRUE(d->saveUserBooks());
    EXPECT_EQ(readWholeFile(before), content) << "later saves leave the copy as it was";
    // The first save wrote the repaired book with all its fields, so the next start finds nothing
    // missing.
    EXPECT_FALSE(restart()->archiveWasDamagedInPart());
}

TEST_F(DataSourceTest, AnUnreadableArchiveIsKeptAndNeverSavedOver) {
    // A folder where the archive should be: the read fails as on an I/O error or a missing permission.
    fs::create_directories(archivePath());
    // This file shows whether the folder was moved or replaced: its text must still be there at
    // the end.
    writeWholeFile(archivePath() / "inside", "the pupil's state");
    auto d = data();
    EXPECT_TRUE(d->archiveWasUnreadable());
    EXPECT_FALSE(d->archiveWasDamaged());
    d->addUserBook(makeBook(4, {3}));
    // The save is refused because the old content was never read, and writing now would replace
    // state nobody has seen. Unlike a damaged archive, this one is not set aside either.
    EXPECT_FALSE(d->saveUserBooks());
    DataSource::releaseInstance(); // saves again on the way out
    EXPECT_TRUE(fs::is_directory(archivePath()));
    EXPECT_EQ(readWholeFile(archivePath() / "inside"), "the pupil's state");
    EXPECT_FALSE(fs::exists(archivePath().string() + ".damaged"));
}

// The archive is written in the background: a save that cannot be written is logged, reported by synchronize() and by
// the next save, kept in memory, and written once the folder can take it again.
TEST_F(DataSourceTest, AnArchiveThatCannotBeWrittenIsReportedAndWrittenLater) {
    logIn("d", 3);
    auto d = data();
    const fs::path documents = archivePath().parent_path();
    fs::remove_all(documents);
    writeWholeFile(documents, "a file where the folder was");
    std::vector<std::string> logged;
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view message) { logged.emplace_back(message); });
    d->addUserBook(makeBook(4, {3}));
    EXPECT_TRUE(d->saveUserBooks()) << "nothing has failed yet";
    EXPECT_FALSE(d->synchronize());
    // The failure found by synchronize is remembered, so this save reports it at once.
    EXPECT_FALSE(d->saveUserBooks()) << "its file is not being written";
    fnd::Log::setSink({});
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("UserData.arch could not be written") != std::string::npos;
    }));
    fs::remove(documents);
    fs::create_directories(documents);
    // No new save is made here: synchronize itself writes the state that was kept in memory.
    EXPECT_TRUE(d->synchronize());
    EXPECT_TRUE(restart()->userBookWithBookIndexID(4));
}

TEST_F(DataSourceTest, DamagedRecordsInTheDefaultsGiveNewRecords) {
    fnd::UserDefaults::standard()->setData("AppInfo", "garbage");
    // The first record is data that cannot be decoded, this one is a number where data is
    // expected. Both lead to a new record with its default values.
    fnd::UserDefaults::standard()->setValue("AppSetting", 5);
    auto d = data();
    EXPECT_TRUE(d->appInfo()->isFirstLaunch);
    EXPECT_EQ(d->appSetting()->passScore, 75);
}

// Blocks until a file whose name starts with `prefix` is created in the watched folder.
void waitForCreation(int watch, const std::string& prefix) {
    // The events are read in place through a cast, so the buffer needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[4096];
    while (true) {
        // One read can return several events. Each is followed by a name field of event->len
        // bytes, which is why the step below adds that length to the size of the structure.
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        ASSERT_GT(got, 0);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event without a name has a length of 0, and its name must not be looked at. rfind
            // with position 0 compares just the start of the name.
            if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) return;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

TEST_F(DataSourceTest, AProcessKilledWhileSavingAlwaysLeavesAReadableArchive) {
    logIn("d", 9);
    // The children never change the shelf, so each archive found after a kill must list these
    // thirty books.
    for (int i = 0; i < 30; ++i) data()->addUserBook(makeBook(i + 1, {3, 1, 1, 1}));
    data()->saveUserBooks();
    // fork copies just the calling thread, so an instance with background work must not be carried
    // into the child. Each child builds its own.
    DataSource::releaseInstance();
    const std::string temporary = ".UserData.arch.tmp";

    int killedMidWrite = 0;
    for (int round = 0; round < 20; ++round) {
        // The kill follows the creation of a temporary at once, so it lands inside a write.
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // The watch is set before the fork, so the child's first temporary cannot be missed.
        ASSERT_GE(inotify_add_watch(watch, archivePath().parent_path().c_str(), IN_CREATE), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto d = DataSource::sharedDataSource();
            // The child never leaves this loop. It ends by the kill alone and so runs neither
            // destructors nor the test's teardown.
            for (std::int64_t i = 0;; ++i) {
                d->currentLessonIndexID = i;
                d->saveUserBooks();
            }
        }
        waitForCreation(watch, temporary);
        ::kill(child, SIGKILL);
        ::close(watch);
        int status = 0;
        // Waits until the child is really gone, so nothing changes in the folder while it is
        // inspected.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        // A temporary that is still there shows that the kill came before its rename to the
        // archive's name.
        for (const auto& entry : fs::directory_iterator(archivePath().parent_path()))
            killedMidWrite += entry.path().filename().string().rfind(temporary, 0) == 0;
        auto outcome = fnd::KeyedArchive::FileOutcome::Missing;
        // Read directly and not through DataSource, which would set a bad archive aside and remove
        // the temporaries, hiding what the kill left.
        auto root = fnd::KeyedArchive::unarchiveFile(archivePath(), &outcome);
        ASSERT_TRUE(root) << "round " << round;
        EXPECT_EQ(root->asDictionary().at("userBookIndexIDs").asArray().size(), 30u);
    }
    RecordProperty("killedMidWrite", killedMidWrite);
    // Without at least one such kill the rounds would say nothing about interrupted writes.
    EXPECT_GT(killedMidWrite, 0) << "no kill landed between the temporary's creation and its rename";
    auto d = data();
    EXPECT_FALSE(d->archiveWasDamaged());
    EXPECT_EQ(d->userBooks.size(), 30u);
    for (const auto& entry : fs::directory_iterator(archivePath().parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(temporary, 0), 0u)
            << "temporaries of killed writers are removed at start";
}

}  // namespace data_source_test
