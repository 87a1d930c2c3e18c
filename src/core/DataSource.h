#pragma once

#include "platform/foundation/ArchiveValue.h"
#include "platform/foundation/BackgroundFileWriter.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppInfo;
class AppSetting;
class Book;
class Lesson;
class Result;

// The one process-wide state object: the account and settings records and the pupil's
// collections (shelf, results, homework and test lists, listening books and lessons, login
// names, school-picker lists). The two records live in user defaults ("AppInfo", "AppSetting",
// the password in the secret store); the collections in the keyed archive "UserData.arch" in
// Documents, archived on the calling thread and written atomically in the background, so the
// main thread never waits for the disk. Used on the main thread, like the screens that change it.
class DataSource {
public:
    using BookMap = std::map<std::string, std::shared_ptr<Book>>;
    using ListMap = std::map<std::string, fnd::ArchiveValue>; // lists kept "as they are"

    static constexpr const char* kPasswordSecretKey = "AppInfo.passWord";

    // Restores everything from the stores (first use, under a lock).
    static std::shared_ptr<DataSource> sharedDataSource();
    // Saves and forgets the instance (nothing when there is none), waiting until the archive is written.
    static void releaseInstance();

    DataSource(); // the restore; use sharedDataSource()
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const std::shared_ptr<AppInfo>& appInfo() const { return appInfo_; }
    const std::shared_ptr<AppSetting>& appSetting() const { return appSetting_; }

    // The collections, read and changed directly by the screens.
    std::optional<std::string> bindTelephoneNumber;
    std::vector<std::string> userBookIndexIDs; // the shelf's book keys in display order
    BookMap userBooks;
    std::map<std::string, std::vector<std::shared_ptr<Result>>> userResults; // per user, newest first
    std::map<std::string, std::vector<std::string>> userNames; // per domainId, most recent first, at most 3
    ListMap userHomeworks;
    ListMap otherHomework;
    ListMap uExamBooks;   // user key followed by the exam type
    ListMap tExamLessons; // test book id in decimal
    std::vector<std::string> cacheBookIndexIDs;
    BookMap booksCache;
    std::int64_t currentBookIndexID = 0;
    std::int64_t currentLessonIndexID = 0;
    std::vector<std::shared_ptr<Book>> userExamBooks;
    fnd::ArchiveArray lastCities, lastDistricts, lastSchools;
    std::map<std::string, std::vector<std::shared_ptr<Book>>> userExamBooksDic;
    std::vector<std::shared_ptr<Lesson>> ExamLessonsArray;
    std::map<std::string, std::vector<std::shared_ptr<Lesson>>> ExamLessonDic;

    // The key of the current user's per-user entries: domainId and userId joined by "_". The
    // decimal user id holds no "_", so two accounts never share a key.
    std::string userKey() const;
    static std::string userKeyFor(const std::string& domainId, std::int64_t userId);
    static std::string bookKey(std::int64_t bookIndexID);

    void saveDataSource();
    void saveAppInfos();
    // Files the current user's lists and has "UserData.arch" written in the background. False when it cannot be
    // archived, must not be written over (see archiveWasUnreadable) or its latest write failed: the lists stay in
    // memory, and a failed write is logged and tried again by the next save and by synchronize().
    bool saveUserBooks();
    // Waits until every save made before it is in "UserData.arch"; false when it could not be written.
    bool synchronize();
    void saveUserName(const std::optional<std::string>& name);
    // Remembers `name` first among the names of the school `domainId` (the current account's above).
    void saveUserName(const std::string& name, const std::string& domainId);
    void saveNewResult(const std::shared_ptr<Result>& result);
    // Removes the signed-in account's results of the book that reached the server; does not save.
    void removeResultForBook(const std::shared_ptr<Book>& book);
    // Replaces the extensive-listening books; does not save.
    void setUserExamBooks(std::vector<std::shared_ptr<Book>> books);
    void saveHomework(const std::optional<fnd::ArchiveValue>& list);
    void saveExamBooks(const std::optional<fnd::ArchiveValue>& list, const std::string& examType);
    void saveExamLessons(const std::optional<fnd::ArchiveValue>& list, std::int64_t bookId);
    void saveOtherHomework(const std::optional<fnd::ArchiveValue>& list);

    std::shared_ptr<Book> userBookWithBookIndexID(std::int64_t bookIndexID) const;
    void addUserBook(const std::shared_ptr<Book>& book);
    void removeUserBook(const std::shared_ptr<Book>& book);
    void clearUserBook();
    std::shared_ptr<Book> cacheBookWithBookIndexID(std::int64_t bookIndexID) const;
    std::shared_ptr<Book> currentBook() const;
    std::shared_ptr<Lesson> currentLesson() const; // only a ready lesson (status 3)
    void moveUserBookToFirst(const std::shared_ptr<Book>& book);
    void setCurrentLesson(const std::shared_ptr<Lesson>& lesson);
    // Puts the default books of the application's resources on the shelf in order and makes the first ready
    // lesson among them the current one.
    void addDefaultBooks();
    void addDefaultBooks(const std::filesystem::path& resourceRoot);
    void reLoginSetYES();
    void reLoginReSetListenExam();

    // True when the stored archive could not be read at start; it was set aside (see DamagedFiles:
    // "UserData.arch.damaged", then "UserData.arch.damaged.1" and on; reported once in the log)
    // instead of being overwritten.
    bool archiveWasDamaged() const { return archiveWasDamaged_; }
    // True when the stored archive was read but some record fields were missing or of another kind
    // and read as defaults (they are named in the log); the file as read is kept as
    // "UserData.arch.before-repair" by the first save over it.
    bool archiveWasDamagedInPart() const { return archiveDamagedInPart_; }
    // True when the stored archive existed but could not be read (permission, I/O error): it is
    // left as it was and saveUserBooks does not write over it while this instance lives.
    bool archiveWasUnreadable() const { return archiveUnreadable_; }

private:
    void restoreRecords();
    void restoreCollections();
    std::optional<fnd::ArchiveValue> readArchive();
    void noteDamagedInPart(const std::vector<std::string>& fields);
    fnd::ArchiveDictionary rootDictionary() const;
    void saveListForUser(ListMap& lists, const std::optional<fnd::ArchiveValue>& list, const std::string& suffix);

    std::shared_ptr<AppInfo> appInfo_;
    std::shared_ptr<AppSetting> appSetting_;
    bool archiveWasDamaged_ = false;
    bool archiveUnreadable_ = false;
    bool archiveDamagedInPart_ = false;
    bool beforeRepairKept_ = false;
    std::shared_ptr<const std::string> savedArchive_; // the latest save's bytes
    static constexpr std::size_t kListedFields = 20;
    // Last member: destroyed first, it lets the pending write finish.
    fnd::BackgroundFileWriter archiveWriter_{"DataSource"};
};
