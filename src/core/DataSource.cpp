/*
 * Holds the account records and the pupil's collections in memory and moves them to and from
 * storage. Changes are made in memory; saveUserBooks() then archives all collections into one byte
 * string, which a background writer puts in the file. ExamLessonsArray and userExamBooks are
 * working copies of the current user's entries in two maps, and saveUserBooks() files them back
 * under the key of the account set at that moment. After a change of account,
 * reLoginReSetListenExam() must therefore reload them before the next save, or one user's lists
 * land under another's key.
 */
#include "core/DataSource.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/CoreArchiveClasses.h"
#include "core/DefaultBooks.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/StorageLayout.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/DamagedFiles.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <exception>
#include <algorithm>
#include <mutex>
#include <set>

namespace {

namespace fs = std::filesystem;
using fnd::ArchiveArray;
using fnd::ArchiveDictionary;
using fnd::ArchiveValue;

constexpr const char* kTag = "DataSource";
constexpr size_t kRememberedNames = 3;

// Function-local statics are built on first use, so a call made during static initialisation
// cannot find the mutex or the instance unconstructed.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<DataSource>& instance() {
    static std::shared_ptr<DataSource> shared;
    return shared;
}

// ---- collections to and from archive values ----

ArchiveValue texts(const std::vector<std::string>& list) {
    ArchiveArray array(list.begin(), list.end());
    return ArchiveValue(std::move(array));
}

std::vector<std::string> textsFrom(const ArchiveValue& value) {
    std::vector<std::string> list;
    for (const auto& element : value.asArray()) list.push_back(element.toString());
    return list;
}

template <class T>
ArchiveValue objectMap(const std::map<std::string, std::shared_ptr<T>>& map) {
    ArchiveDictionary dictionary;
    for (const auto& [key, object] : map) dictionary.emplace(key, ArchiveValue(object));
    return ArchiveValue(std::move(dictionary));
}

// An element that does not hold a T is left out, so the map gets no null objects from here.
template <class T>
std::map<std::string, std::shared_ptr<T>> objectMapFrom(const ArchiveValue& value) {
    std::map<std::string, std::shared_ptr<T>> map;
    for (const auto& [key, element] : value.asDictionary())
        if (auto object = element.template objectAs<T>()) map.emplace(key, object);
    return map;
}

template <class T>
ArchiveValue listMap(const std::map<std::string, std::vector<std::shared_ptr<T>>>& map) {
    ArchiveDictionary dictionary;
    for (const auto& [key, list] : map) dictionary.emplace(key, ArchiveValue::fromObjects(list));
    return ArchiveValue(std::move(dictionary));
}

template <class T>
std::map<std::string, std::vector<std::shared_ptr<T>>> listMapFrom(const ArchiveValue& value) {
    std::map<std::string, std::vector<std::shared_ptr<T>>> map;
    for (const auto& [key, element] : value.asDictionary()) map.emplace(key, element.template objectsAs<T>());
    return map;
}

ArchiveValue textListMap(const std::map<std::string, std::vector<std::string>>& map) {
    ArchiveDictionary dictionary;
    for (const auto& [key, list] : map) dictionary.emplace(key, texts(list));
    return ArchiveValue(std::move(dictionary));
}

std::map<std::string, std::vector<std::string>> textListMapFrom(const ArchiveValue& value) {
    std::map<std::string, std::vector<std::string>> map;
    for (const auto& [key, element] : value.asDictionary()) map.emplace(key, textsFrom(element));
    return map;
}

// Looks the key up without inserting it. An absent key gives a default ArchiveValue, so archives
// lacking a newer collection can still be restored.
ArchiveValue valueOf(const ArchiveDictionary& root, const char* key) {
    auto it = root.find(key);
    return it == root.end() ? ArchiveValue() : it->second;
}

// The result is never null: a missing record and an unreadable one both give a new T. Code such as
// userKey() relies on this and dereferences appInfo_ unchecked.
template <class T>
std::shared_ptr<T> restoredRecord(const char* key) {
    auto data = fnd::UserDefaults::standard()->data(key);
    if (!data) return std::make_shared<T>();
    if (auto record = fnd::KeyedArchive::unarchiveObject<T>(*data)) return record;
    fnd::Log::warning(kTag, std::string("the stored ") + key + " record is unreadable; starting with a new one");
    return std::make_shared<T>();
}

bool hasReadyLesson(const Book& book) {
    return std::any_of(book.lessons.begin(), book.lessons.end(),
                       [](const auto& lesson) { return lesson && lesson->status == Lesson::kStatusReady; });
}

} // namespace

// ---- instance ----

std::shared_ptr<DataSource> DataSource::sharedDataSource() {
    std::lock_guard lock(instanceMutex());
    if (!instance()) instance() = std::make_shared<DataSource>();
    return instance();
}

// The instance is swapped out under the lock but saved after it is released, so the mutex is not
// held while the disk is awaited. Anyone still holding the shared pointer keeps the old object
// alive, but the next sharedDataSource() call builds a new one from the stores.
void DataSource::releaseInstance() {
    std::shared_ptr<DataSource> released;
    {
        std::lock_guard lock(instanceMutex());
        released.swap(instance());
    }
    if (!released) return;
    released->saveDataSource();
    released->synchronize();
}

// The order matters: classes must be registered before anything is unarchived, and appInfo_ must
// exist before restoreCollections() calls userKey().
DataSource::DataSource() {
    CoreArchiveClasses::registerAll();
    restoreRecords();
    restoreCollections();
    // The callback stays installed in Result and may outlive this object. A weak pointer keeps it
    // from prolonging the account record's life, and once that record is gone the school type
    // reads as empty.
    std::weak_ptr<AppInfo> info = appInfo_;
    Result::setSchoolTypeSource([info] {
        auto account = info.lock();
        return account ? account->schoolType : std::string();
    });
}

DataSource::~DataSource() = default;

// For example, domain "12" and user 7 give "12_7". The last "_" is the separator, even when the
// domain id holds one itself.
std::string DataSource::userKeyFor(const std::string& domainId, std::int64_t userId) {
    return domainId + "_" + std::to_string(userId);
}

std::string DataSource::userKey() const { return userKeyFor(appInfo_->domainId, appInfo_->userId); }

std::string DataSource::bookKey(std::int64_t bookIndexID) { return std::to_string(bookIndexID); }

// ---- restore ----

void DataSource::restoreRecords() {
    appInfo_ = restoredRecord<AppInfo>("AppInfo");
    appSetting_ = restoredRecord<AppSetting>("AppSetting");
    // The password comes from the secret store, apart from the archived record; when none is
    // stored it becomes an empty string.
    appInfo_->passWord = fnd::SecretStore::standard()->get(kPasswordSecretKey).value_or(std::string());
    const auto version = AppInfo::currentAppVersion();
    // The first start after a change of application version turns automatic login off. Both fields
    // change in memory only and reach user defaults with the next saveAppInfos().
    if (version != appInfo_->localAppVersion) {
        appInfo_->localAppVersion = version;
        appInfo_->autoLogin = false;
    }
}

std::optional<ArchiveValue> DataSource::readArchive() {
    const fs::path path = StorageLayout::userDataArchive();
    auto outcome = fnd::KeyedArchive::FileOutcome::Missing;
    fnd::DefaultedFields defaulted;
    auto root = fnd::KeyedArchive::unarchiveFile(path, &outcome);
    // Content that unpacks to something other than a dictionary has no named collections to
    // restore, so it is handled like a damaged file.
    if (root && !root->isDictionary()) outcome = fnd::KeyedArchive::FileOutcome::Damaged;
    if (root && outcome == fnd::KeyedArchive::FileOutcome::Read && !defaulted.fields().empty())
        noteDamagedInPart(defaulted.fields());
    if (outcome == fnd::KeyedArchive::FileOutcome::Unreadable) {
        // Its content is unknown, not bad: keep the file and never save over it in this run.
        if (!archiveUnreadable_) fnd::Log::error(kTag, "UserData.arch could not be read; it is kept and not saved over");
        // Nothing resets this flag, so saveUserBooks() and synchronize() return false for the rest
        // of this object's life. It also keeps the error from being logged again when
        // reLoginReSetListenExam() reads the file once more.
        archiveUnreadable_ = true;
        return std::nullopt;
    }
    if (outcome != fnd::KeyedArchive::FileOutcome::Damaged) return root;
    // Once the damaged file is set aside, the restore goes on with empty collections, and saving
    // stays allowed.
    archiveWasDamaged_ = true;
    const fs::path aside = fnd::DamagedFiles::setAside(path);
    fnd::Log::error(kTag, "UserData.arch could not be read; it was set aside as " + aside.filename().string());
    return std::nullopt;
}

// Repeated field names count once, and at most kListedFields of them are written out. With 23
// different names the log lists the first 20 and ends with " and 3 more".
void DataSource::noteDamagedInPart(const std::vector<std::string>& fields) {
    archiveDamagedInPart_ = true;
    std::set<std::string> named;
    std::string list;
    for (const auto& field : fields)
        if (named.insert(field).second && named.size() <= kListedFields) list += (list.empty() ? "" : ", ") + field;
    if (named.size() > kListedFields) list += " and " + std::to_string(named.size() - kListedFields) + " more";
    fnd::Log::error(kTag, "UserData.arch was read in part; fields read as defaults: " + list);
}

// Without a readable archive root is an empty dictionary, so the same lines also set up a first
// start. The keys must match those written by rootDictionary().
void DataSource::restoreCollections() {
    fnd::AtomicFile::removeStaleTemporaries(StorageLayout::userDataArchive());
    const auto archive = readArchive();
    const ArchiveDictionary root = archive ? archive->asDictionary() : ArchiveDictionary();
    userBookIndexIDs = textsFrom(valueOf(root, "userBookIndexIDs"));
    userBooks = objectMapFrom<Book>(valueOf(root, "userBooks"));
    cacheBookIndexIDs = textsFrom(valueOf(root, "cacheBookIndexIDs"));
    booksCache = objectMapFrom<Book>(valueOf(root, "cacheBooks"));
    currentBookIndexID = valueOf(root, "currentBookIndexID").toInt();
    currentLessonIndexID = valueOf(root, "currentLessonIndexID").toInt();
    userResults = listMapFrom<Result>(valueOf(root, "userResults"));
    userHomeworks = valueOf(root, "userHomeworks").asDictionary();
    otherHomework = valueOf(root, "otherHomework").asDictionary();
    uExamBooks = valueOf(root, "uExamBooks").asDictionary();
    tExamLessons = valueOf(root, "tExamLessons").asDictionary();
    ExamLessonDic = listMapFrom<Lesson>(valueOf(root, "ExamLessonsDic"));
    userExamBooksDic = listMapFrom<Book>(valueOf(root, "userExamBooksDic"));
    lastCities = valueOf(root, "lastCities").asArray();
    lastDistricts = valueOf(root, "lastDistricts").asArray();
    lastSchools = valueOf(root, "lastSchools").asArray();
    userNames = textListMapFrom(valueOf(root, "userNames"));
    auto telephone = valueOf(root, "bindTelephoneNumber");
    // The type is checked so that an absent number stays nullopt and does not become an empty
    // text; rootDictionary() leaves the key out in that case.
    bindTelephoneNumber = telephone.isString() ? std::optional(telephone.toString()) : std::nullopt;
    // count() comes first because operator[] alone would add an empty entry for a user who has
    // none.
    ExamLessonsArray = ExamLessonDic.count(userKey()) ? ExamLessonDic[userKey()] : decltype(ExamLessonsArray)();
    userExamBooks = userExamBooksDic.count(userKey()) ? userExamBooksDic[userKey()] : decltype(userExamBooks)();
}

// ---- save ----

void DataSource::saveDataSource() {
    saveAppInfos();
    saveUserBooks();
}

// An empty password removes the secret, so an earlier one cannot come back at the next start. A
// failure to store the password is only logged, and the two records are still written.
void DataSource::saveAppInfos() {
    auto defaults = fnd::UserDefaults::standard();
    auto secrets = fnd::SecretStore::standard();
    if (appInfo_->passWord.empty())
        secrets->remove(kPasswordSecretKey);
    else if (!secrets->save(kPasswordSecretKey, appInfo_->passWord))
        fnd::Log::warning(kTag, "the password could not be stored");
    defaults->setData("AppInfo", fnd::KeyedArchive::archivedData(ArchiveValue(appInfo_)));
    defaults->setData("AppSetting", fnd::KeyedArchive::archivedData(ArchiveValue(appSetting_)));
    // Written in the background: the main thread, signing in here, does not wait for the file.
}

// These keys are the file format: renaming one here or in restoreCollections() alone would lose
// that collection at the next start. Some differ from the member names, such as "cacheBooks" for
// booksCache and "ExamLessonsDic" for ExamLessonDic.
ArchiveDictionary DataSource::rootDictionary() const {
    ArchiveDictionary root{{"userBookIndexIDs", texts(userBookIndexIDs)},
                           {"userBooks", objectMap(userBooks)},
                           {"cacheBookIndexIDs", texts(cacheBookIndexIDs)},
                           {"cacheBooks", objectMap(booksCache)},
                           {"currentBookIndexID", currentBookIndexID},
                           {"currentLessonIndexID", currentLessonIndexID},
                           {"userResults", listMap(userResults)},
                           {"userHomeworks", userHomeworks},
                           {"otherHomework", otherHomework},
                           {"uExamBooks", uExamBooks},
                           {"tExamLessons", tExamLessons},
                           {"ExamLessonsDic", listMap(ExamLessonDic)},
                           {"userExamBooksDic", listMap(userExamBooksDic)},
                           {"lastCities", lastCities},
                           {"lastDistricts", lastDistricts},
                           {"lastSchools", lastSchools},
                           {"userNames", textListMap(userNames)}};
    if (bindTelephoneNumber) root.emplace("bindTelephoneNumber", *bindTelephoneNumber);
    return root;
}

bool DataSource::saveUserBooks() {
    const auto key = userKey();
    // The working copies are filed before the check for an unreadable archive, so the maps in
    // memory are up to date even when nothing may be written.
    ExamLessonDic[key] = ExamLessonsArray;
    userExamBooksDic[key] = userExamBooks;
    const fs::path path = StorageLayout::userDataArchive();
    if (archiveUnreadable_) return false;
    if (archiveDamagedInPart_ && !beforeRepairKept_) {
        // The file as read stays beside the repaired one, once.
        std::error_code ec;
        fs::copy_file(path, path.string() + ".before-repair", fs::copy_options::overwrite_existing, ec);
        beforeRepairKept_ = !ec;
        if (ec) fnd::Log::error(kTag, "the copy of UserData.arch before its repair could not be kept");
    }
    std::string bytes;
    try {
        // Archiving happens here, on the calling thread, so the background writer never touches
        // live records that the screens may be changing.
        bytes = fnd::KeyedArchive::archivedData(rootDictionary());
    } catch (const std::exception& error) {
        // Whatever a record holds, a failed save keeps the file as it was and the application running.
        fnd::Log::error(kTag, std::string("UserData.arch could not be archived: ") + error.what());
        return false;
    }
    // The writer logs a failed write; the next save or synchronize() tries again.
    savedArchive_ = std::make_shared<const std::string>(std::move(bytes));
    // The lambda shares ownership of the immutable bytes, so a later save that replaces
    // savedArchive_ does not disturb a write still waiting.
    archiveWriter_.changed(path, [saved = savedArchive_] { return *saved; });
    // True means that no failed write is known for the path, not that these bytes are on disk;
    // synchronize() waits for that.
    return !archiveWriter_.failed(path);
}

bool DataSource::synchronize() { return !archiveUnreadable_ && archiveWriter_.synchronize(); }

void DataSource::saveUserName(const std::optional<std::string>& name) {
    if (name) saveUserName(*name, appInfo_->domainId);
}

// Erasing the name before inserting it avoids duplicates. With A, B, C stored, saving B gives B,
// A, C; saving D after that gives D, B, A, and C is dropped.
void DataSource::saveUserName(const std::string& name, const std::string& domainId) {
    auto& names = userNames[domainId];
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    names.insert(names.begin(), name);
    if (names.size() > kRememberedNames) names.resize(kRememberedNames);
    saveUserBooks();
}

// saveResultData() runs before the archive is made, so any change it makes to the result's
// archived fields is part of this save. Inserting at the front keeps the list newest first.
void DataSource::saveNewResult(const std::shared_ptr<Result>& result) {
    if (!result) return;
    result->saveResultData();
    auto& results = userResults[userKey()];
    results.insert(results.begin(), result);
    saveUserBooks();
}

void DataSource::removeResultForBook(const std::shared_ptr<Book>& book) {
    if (!book) return;
    auto it = userResults.find(userKey());
    if (it == userResults.end()) return;
    // Results that never reached the server stay, with their waiting zips, for the homework hub to send.
    std::erase_if(it->second, [&](const auto& result) {
        return result && result->bookIndexID == book->bookIndexID && result->isResultUpload;
    });
}

void DataSource::setUserExamBooks(std::vector<std::shared_ptr<Book>> books) { userExamBooks = std::move(books); }

// User id 0 counts as no signed-in account, and a missing list leaves the stored one as it is. A
// list that is present but empty does replace it.
void DataSource::saveListForUser(ListMap& lists, const std::optional<ArchiveValue>& list, const std::string& suffix) {
    if (!list || appInfo_->userId == 0) return;
    lists[userKey() + suffix] = *list;
    saveUserBooks();
}

void DataSource::saveHomework(const std::optional<ArchiveValue>& list) { saveListForUser(userHomeworks, list, ""); }

void DataSource::saveOtherHomework(const std::optional<ArchiveValue>& list) { saveListForUser(otherHomework, list, ""); }

void DataSource::saveExamBooks(const std::optional<ArchiveValue>& list, const std::string& examType) {
    // The exam type follows after a second "_" so that, say, user 1 with type "23" and user 12
    // with type "3" keep separate lists.
    saveListForUser(uExamBooks, list, "_" + examType);
}

// The key is the book id alone, so unlike the homework and exam book lists these lessons are
// shared by all accounts.
void DataSource::saveExamLessons(const std::optional<ArchiveValue>& list, std::int64_t bookId) {
    if (!list || bookId == 0) return;
    tExamLessons[std::to_string(bookId)] = *list;
    saveUserBooks();
}

// ---- shelf ----

std::shared_ptr<Book> DataSource::userBookWithBookIndexID(std::int64_t bookIndexID) const {
    auto it = userBooks.find(bookKey(bookIndexID));
    return it == userBooks.end() ? nullptr : it->second;
}

// A book already on the shelf is replaced in the map but keeps its place in the order. The change
// stays in memory until the next save.
void DataSource::addUserBook(const std::shared_ptr<Book>& book) {
    if (!book) return;
    const auto key = bookKey(book->bookIndexID);
    userBooks[key] = book;
    if (std::find(userBookIndexIDs.begin(), userBookIndexIDs.end(), key) == userBookIndexIDs.end())
        userBookIndexIDs.push_back(key);
}

void DataSource::removeUserBook(const std::shared_ptr<Book>& book) {
    if (!book) return;
    const auto key = bookKey(book->bookIndexID);
    userBooks.erase(key);
    std::erase(userBookIndexIDs, key);
}

// Keeps the books that have at least one ready lesson and drops the rest. The default books are
// added only when the shelf is already empty on entry, not when the loop empties it.
void DataSource::clearUserBook() {
    if (userBookIndexIDs.empty()) {
        addDefaultBooks();
        return;
    }
    // The index moves on only past a kept book, because erasing shifts the next key into the same
    // place. With keys 10, 11, 12 and only 11 ready, 10 goes, 11 is kept at index 0, and 12 goes
    // from index 1. Keys without a book are dropped too.
    for (size_t i = 0; i < userBookIndexIDs.size();) {
        auto it = userBooks.find(userBookIndexIDs[i]);
        if (it != userBooks.end() && it->second && hasReadyLesson(*it->second)) {
            ++i;
            continue;
        }
        if (it != userBooks.end()) userBooks.erase(it);
        userBookIndexIDs.erase(userBookIndexIDs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::shared_ptr<Book> DataSource::cacheBookWithBookIndexID(std::int64_t bookIndexID) const {
    auto it = booksCache.find(bookKey(bookIndexID));
    return it == booksCache.end() ? nullptr : it->second;
}

std::shared_ptr<Book> DataSource::currentBook() const { return userBookWithBookIndexID(currentBookIndexID); }

// The search ends at the first lesson with the current id; if that one is not ready, the result is
// null.
std::shared_ptr<Lesson> DataSource::currentLesson() const {
    auto book = currentBook();
    if (!book) return nullptr;
    for (const auto& lesson : book->lessons)
        if (lesson && lesson->lessonIndexID == currentLessonIndexID)
            return lesson->status == Lesson::kStatusReady ? lesson : nullptr;
    return nullptr;
}

// Changes only the display order, so the book should already be in userBooks; otherwise its key
// would stand in the order without a book.
void DataSource::moveUserBookToFirst(const std::shared_ptr<Book>& book) {
    if (!book) return;
    const auto key = bookKey(book->bookIndexID);
    std::erase(userBookIndexIDs, key);
    userBookIndexIDs.insert(userBookIndexIDs.begin(), key);
}

// Both ids come from the same lesson, so currentBook() and currentLesson() look in the same place.
// Null keeps the earlier choice.
void DataSource::setCurrentLesson(const std::shared_ptr<Lesson>& lesson) {
    if (!lesson) return;
    currentBookIndexID = lesson->bookIndexID;
    currentLessonIndexID = lesson->lessonIndexID;
}

// The order and the map are both emptied first, since addDefaultBooks() appends keys without
// looking for duplicates. Nothing is saved here.
void DataSource::reLoginSetYES() {
    userBookIndexIDs.clear();
    userBooks.clear();
    addDefaultBooks();
}

// Reloads only the two per-user listening maps, dropping unsaved changes to them, and then takes
// the entries of whichever account appInfo_ now names. The other collections are not touched.
void DataSource::reLoginReSetListenExam() {
    // The latest save is the archive, whether or not its file is written yet.
    const auto archive = savedArchive_ ? fnd::KeyedArchive::unarchive(*savedArchive_) : readArchive();
    const ArchiveDictionary root = archive ? archive->asDictionary() : ArchiveDictionary();
    ExamLessonDic = listMapFrom<Lesson>(valueOf(root, "ExamLessonsDic"));
    userExamBooksDic = listMapFrom<Book>(valueOf(root, "userExamBooksDic"));
    const auto key = userKey();
    ExamLessonsArray = ExamLessonDic.count(key) ? ExamLessonDic[key] : decltype(ExamLessonsArray)();
    userExamBooks = userExamBooksDic.count(key) ? userExamBooksDic[key] : decltype(userExamBooks)();
}

void DataSource::addDefaultBooks() { addDefaultBooks(fnd::StorageFolders::resourceRoot()); }

void DataSource::addDefaultBooks(const std::filesystem::path& resourceRoot) {
    const DefaultBooks::Shelf shelf = DefaultBooks::read(resourceRoot);
    for (const auto& book : shelf.books) {
        userBooks[bookKey(book->bookIndexID)] = book;
        userBookIndexIDs.push_back(bookKey(book->bookIndexID));
    }
    // When no default book has a ready lesson, this pointer is null and the current lesson ids
    // stay as they were.
    setCurrentLesson(shelf.firstReadyLesson);
}
