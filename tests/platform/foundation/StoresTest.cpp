/*
 * Checks how settings, secrets, configuration and storage folders behave on a real file system:
 * what reaches the disk, with which permission bits, and what happens when a file is missing,
 * damaged or cannot be written. The TempRoot fixture gives a test its own temporary folder and
 * makes it the home root of the whole process. Where a value must have reached the disk, a second
 * object is built on the same path, because the first would answer from memory. Settings and
 * secrets are written in the background, so synchronize() or the end of the object has to come
 * before a look at the file. Log sink, shared configuration and environment variables are
 * process-wide too, and the tests that set them reset them.
 */
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/foundation/FileSecretStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stores_test {

using namespace fnd;
namespace fs = std::filesystem;

class TempRoot : public ::testing::Test {
protected:
    // The home root is set last because it needs the path of a folder that exists. root_ keeps its
    // own copy of that path, so a test can move the home root elsewhere and still find its files.
    void SetUp() override {
        folder_.emplace("parlora-stores");
        root_ = folder_->path();
        StorageFolders::setHomeRoot(root_);
    }
    // Clears the home root before the folder is given up, so that no later path is built below it.
    // This also runs after a failed ASSERT, so tests that set another home root need not undo it.
    void TearDown() override {
        StorageFolders::setHomeRoot({});
        folder_.reset();
    }
    // Makes missing parents first, since an ofstream does not create folders. The stream is a
    // temporary that closes at the end of its statement, so the text is in the file when the
    // method returns.
    void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Takes the bytes as they are, whitespace and NUL included. A file that cannot be opened gives
    // an empty string, the same as an empty file.
    std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The permission bits of `path`, 0 when it is missing.
    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        // The mask drops the file type but keeps the sticky bit, so a shared folder reads 01777
        // and not 0777.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
    }
    // A home root below the temporary folder shared by everyone (mode 1777), made the application's home.
    fs::path sharedHome() {
        const fs::path shared = root_ / "shared";
        fs::create_directory(shared);
        // The mode given when a folder is created is cut down by the umask, so the exact bits are
        // set afterwards. The folder is complete before it becomes the home root, which makes it
        // one the application was given, not one it made.
        EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
        StorageFolders::setHomeRoot(shared);
        return shared;
    }
    // Optional so that SetUp can build it and TearDown can end it at the right moment, after the
    // home root is cleared.
    std::optional<TempDir> folder_;
    fs::path root_;
};

TEST_F(TempRoot, StorageFoldersLiveBelowTheHomeRoot) {
    EXPECT_EQ(StorageFolders::documents(), root_ / "Documents");
    EXPECT_EQ(StorageFolders::caches(), root_ / "Caches");
    EXPECT_EQ(StorageFolders::tmp(), root_ / "tmp");
    // The test makes no folder by hand, so Documents must come from the StorageFolders calls.
    EXPECT_TRUE(fs::is_directory(root_ / "Documents"));
    StorageFolders::setHomeRoot({});
    // An empty path brings back the default, which depends on the environment; the test can just
    // tell that it is no longer root_.
    EXPECT_NE(StorageFolders::homeRoot(), root_);
}

// Only tmp and Caches, and what lies below them, are made without syncing their parent.
TEST_F(TempRoot, OnlyTheTmpAndCachesFoldersAreThrowaway) {
    // The false cases guard against loose matching: "tmpfiles" begins with the letters of tmp,
    // Documents/tmp has the right name on the wrong level, and the last lies outside the home
    // root. "Caches/" ends in an empty path component and must still match.
    const std::vector<std::pair<fs::path, bool>> cases = {
        {root_ / "tmp", true},           {root_ / "tmp" / "wordIMG", true}, {root_ / "Caches" / "a" / "b", true},
        {root_ / "Caches/", true},       {root_, false},                    {root_ / "Documents", false},
        {root_ / "tmpfiles", false},     {root_ / "Documents" / "tmp", false},
        {root_.parent_path() / "tmp", false},
    };
    for (const auto& [folder, throwaway] : cases) EXPECT_EQ(StorageFolders::isThrowaway(folder), throwaway) << folder;
}

// A home root given as an existing folder keeps its mode; the folders the application makes are
// owner only.
TEST_F(TempRoot, PrivateFoldersTightenOnlyWhatTheApplicationMakes) {
    const fs::path shared = sharedHome();
    // The store is a temporary: it ends with this statement and writes its pending secret on the
    // way out, which the check for secrets.json below relies on.
    FileSecretStore(StorageFolders::homeRoot() / "secrets.json").save("password", "pw");
    UserDefaults::standard()->setValue("k", "v");
    // Waits for the background write, so that the modes below are read after the settings have
    // touched the folder.
    ASSERT_TRUE(UserDefaults::standard()->synchronize());
    EXPECT_TRUE(StorageFolders::ensurePrivateFolder(shared / "Documents"));
    EXPECT_EQ(modeOf(shared), 01777u) << "the given folder keeps its sticky bit";
    EXPECT_EQ(modeOf(shared / "Documents"), 0700u);
    EXPECT_TRUE(fs::exists(shared / "secrets.json"));

    // Loosens an existing folder by hand: ensurePrivateFolder has to correct 0755 to 0700, not
    // just pick the mode of folders it creates.
    ASSERT_EQ(::chmod((shared / "Documents").c_str(), 0755), 0);
    EXPECT_TRUE(StorageFolders::ensurePrivateFolder(shared / "Documents"));
    EXPECT_EQ(modeOf(shared / "Documents"), 0700u) << "its own subfolders are tightened as found";

    // Neither "new" nor "home" exists yet, and the trailing slash leaves an empty last component
    // that must not hide which folder is being made.
    const fs::path made = root_ / "new" / "home/";
    StorageFolders::setHomeRoot(made);
    // No folder is asked for in between, so setHomeRoot itself must have made it; modeOf would
    // give 0 for a missing one.
    EXPECT_EQ(modeOf(root_ / "new" / "home"), 0700u) << "a home root it makes is its own";
}

// Below a shared 1777 home root, every folder the application makes (its tmp folder, a nested one)
// is owner only and every file it writes is readable by its owner only.
TEST_F(TempRoot, EverythingMadeBelowASharedHomeIsOwnerOnly) {
    const fs::path shared = sharedHome();
    EXPECT_EQ(modeOf(StorageFolders::tmp()), 0700u);
    EXPECT_EQ(modeOf(StorageFolders::caches()), 0700u);
    // Two levels are missing here. Both are checked, since a mode applied to the last one alone
    // would leave Data to the umask.
    ASSERT_TRUE(StorageFolders::ensureFolder(StorageFolders::tmp() / "Data" / "Gram8dir2"));
    EXPECT_EQ(modeOf(StorageFolders::tmp() / "Data"), 0700u);
    EXPECT_EQ(modeOf(StorageFolders::tmp() / "Data" / "Gram8dir2"), 0700u);
    // This file lies directly in the folder open to everyone, so its own mode is what keeps others
    // from reading it.
    ASSERT_TRUE(AtomicFile::write(shared / "LocalNotifications.json", "{}"));
    EXPECT_EQ(modeOf(shared / "LocalNotifications.json"), 0600u);
    EXPECT_EQ(modeOf(shared), 01777u) << "the given folder keeps its mode";
}

TEST_F(TempRoot, UserDefaultsSurviveARestartAndADamagedFileIsSetAside) {
    {
        // The end of this scope plays the restart. Nothing calls synchronize(), so the destructor
        // has to write what is pending before the file is read again.
        UserDefaults defaults(root_ / "Preferences.json");
        defaults.setValue("name", "Ann");
        defaults.setValue("count", 3);
        // The length is needed: built from the literal alone, the string would stop at the first
        // NUL and be empty. Both bytes are ones JSON text cannot hold unescaped.
        defaults.setData("blob", std::string("\0\1", 2));
        defaults.setValue("gone", true);
        defaults.removeValue("gone");
    }
    UserDefaults reread(root_ / "Preferences.json");
    EXPECT_EQ(reread.string("name"), "Ann");
    EXPECT_EQ(reread.integer("count"), 3);
    EXPECT_EQ(reread.data("blob"), std::string("\0\1", 2));
    EXPECT_FALSE(reread.contains("gone"));
    EXPECT_FALSE(reread.boolean("missing"));
    // "name" holds text, and data() gives no value for an entry of another type instead of
    // converting it.
    EXPECT_FALSE(reread.data("name"));

    // Cut-off JSON: the new object starts without the old values, and the file is kept under
    // another name.
    writeFile(root_ / "Preferences.json", "{broken");
    UserDefaults damaged(root_ / "Preferences.json");
    EXPECT_FALSE(damaged.contains("name"));
    EXPECT_TRUE(fs::exists(root_ / "Preferences.json.damaged"));
}

TEST_F(TempRoot, EveryMalformedSettingsFileIsSetAsideAndANewOneWritten) {
    const std::string head = "{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":";
    // These are all well-formed JSON, so a parser alone would not turn them down. In order: an
    // archive name that is no string, a $class that is no string, a $class of an unknown record, a
    // root that is an array, and 100000 nested arrays, enough to exhaust the stack of a reader
    // that recurses without a limit.
    const std::vector<std::string> files{
        "{\"archive\":[],\"version\":1,\"root\":{\"$dict\":{}}}",
        head + "{\"$dict\":{\"AppInfo\":{\"$class\":7}}}}",
        head + "{\"$dict\":{\"AppInfo\":{\"$class\":\"NoSuchRecord\"}}}}",
        head + "[1,2]}",
        head + "{\"$dict\":{\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + "}}}",
    };
    const auto file = root_ / "Preferences.json";
    for (const auto& content : files) {
        writeFile(file, content);
        // Optional so that the construction can stand inside ASSERT_NO_THROW and the object still
        // live after it. It ends with each round, before the next round overwrites the file.
        std::optional<UserDefaults> defaults;
        ASSERT_NO_THROW(defaults.emplace(file)) << content.substr(0, 80);
        EXPECT_FALSE(defaults->contains("AppInfo"));
        // The rounds share one .damaged name, so from the second on the copy of the round before
        // must be replaced. The message is cut to 80 characters because the last content is over
        // 200000 long.
        EXPECT_EQ(readFile(root_ / "Preferences.json.damaged"), content) << content.substr(0, 80);
        defaults->setValue("name", "Ann");
        EXPECT_TRUE(defaults->synchronize());
        EXPECT_EQ(UserDefaults(file).string("name"), "Ann");
    }
}

TEST_F(TempRoot, AnUnreadableSettingsFileIsKeptAndNeverWrittenOver) {
    // A folder where the file should be: opening works, reading fails, as on an I/O error.
    const auto file = root_ / "Preferences.json";
    fs::create_directories(file);
    // Shows afterwards that the folder was neither emptied nor replaced.
    writeFile(file / "inside", "kept");
    UserDefaults defaults(file);
    defaults.setValue("name", "Ann");
    EXPECT_EQ(defaults.string("name"), "Ann") << "changes live on in memory";
    // Content that could not be read may still be good, so unlike a damaged file it is not set
    // aside, and the change is reported as unsaved.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(readFile(file / "inside"), "kept");
    EXPECT_FALSE(fs::exists(root_ / "Preferences.json.damaged"));
}

// A settings file is written once a change: a value set to what it holds already and a synchronize after a
// written change write nothing (a write makes a new file, so its inode tells).
TEST_F(TempRoot, UserDefaultsWriteTheFileOnceAChange) {
    const auto file = root_ / "Preferences.json";
    UserDefaults defaults(file);
    const auto inode = [&] {
        struct stat status{};
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    defaults.setValue("name", "Ann");
    EXPECT_TRUE(defaults.synchronize());
    const ino_t first = inode();
    // Without this check two missing files would compare as 0 and 0, and the test would pass with
    // nothing written.
    ASSERT_NE(first, ino_t{0});
    EXPECT_TRUE(defaults.synchronize());
    // Neither of these counts as a change: the value is the one already held, and the key does not
    // exist.
    defaults.setValue("name", "Ann");
    defaults.removeValue("missing");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(inode(), first) << "rewritten without a change";
    defaults.setValue("name", "Bob");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_NE(inode(), first);
    EXPECT_EQ(UserDefaults(file).string("name"), "Bob");
}

// Temporary files of a writer killed mid-write go when the settings are next loaded; those of a process still
// running (it may be writing) stay.
TEST_F(TempRoot, UserDefaultsRemoveTheTemporaryFilesOfAKilledWriter) {
    const auto file = root_ / "Preferences.json";
    // Leaves a proper settings file beside the leftovers, written when the temporary object ends.
    UserDefaults(file).setValue("name", "Ann");
    // Yields the id of a process that has surely ended. _exit skips the exit handlers and stream
    // buffers inherited from the test, and waitpid is needed because a child that was not waited
    // for still holds its id.
    const pid_t dead = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }();
    // The parent is another process that is still running, as a second writer would be.
    const pid_t running = ::getppid();
    // The process id stands between "tmp" and the dash, so with id 4321 the name is
    // .Preferences.json.tmp4321-12345. That id is what tells the two files apart.
    const auto stale = root_ / (".Preferences.json.tmp" + std::to_string(dead) + "-12345");
    const auto live = root_ / (".Preferences.json.tmp" + std::to_string(running) + "-678");
    for (const auto& path : {stale, live}) std::ofstream(path) << "{\"half\": ";
    // Loading the settings is what triggers the clean-up, so the files are checked after this
    // line.
    EXPECT_EQ(UserDefaults(file).string("name"), "Ann");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(file));
}

// Changes are written on the settings' own queue, never on the thread that makes them: a burst made while the first
// write is held up goes into one more write, and synchronize() waits until the file holds the last values.
TEST_F(TempRoot, UserDefaultsWriteABurstOfChangesInTheBackgroundAsOneWrite) {
    // Shared by the test thread and the writing thread, and guarded by the mutex. "released" is
    // the gate that holds writes up, and "threads" gains one entry a write, so its size counts
    // them.
    struct Writes {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        std::vector<std::thread::id> threads;
    } writes;
    const auto file = root_ / "Preferences.json";
    // The writer refers to "writes", which is declared first and therefore outlives the settings
    // and their last write.
    UserDefaults defaults(file, [&](const fs::path& path, std::string_view bytes) {
        std::unique_lock lock(writes.mutex);
        // Waiting gives up the mutex, so the test can take it below to open the gate. The
        // predicate lets a write that starts after the notification pass straight through.
        writes.changed.wait(lock, [&] { return writes.released; });
        writes.threads.push_back(std::this_thread::get_id());
        return AtomicFile::write(path, bytes);
    });
    for (int i = 1; i <= 1000; ++i) defaults.setValue("count", i);
    defaults.setValue("name", "Ann");
    EXPECT_EQ(defaults.integer("count"), 1000) << "reads see a change at once";
    EXPECT_EQ(defaults.string("name"), "Ann");
    {
        std::lock_guard lock(writes.mutex);
        // Getting here already proves something: a write on the calling thread would have waited
        // at the closed gate inside setValue for good.
        EXPECT_TRUE(writes.threads.empty());
        writes.released = true;
    }
    writes.changed.notify_all();
    EXPECT_TRUE(defaults.synchronize());
    const UserDefaults reread(file);
    EXPECT_EQ(reread.integer("count"), 1000);
    EXPECT_EQ(reread.string("name"), "Ann");
    std::lock_guard lock(writes.mutex);
    // The count depends on timing: one write if the queue started after the burst was over, two if
    // it was held with an early value such as count 1 and then wrote the rest.
    EXPECT_GE(writes.threads.size(), 1u);
    EXPECT_LE(writes.threads.size(), 2u) << "the held write, then one for everything changed meanwhile";
    for (const auto& thread : writes.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

// A write that fails keeps the change: synchronize() reports it and writes it again when asked next.
TEST_F(TempRoot, UserDefaultsWriteAFailedChangeAgainOnSynchronize) {
    const auto file = root_ / "Preferences.json";
    // Atomic because the writer counts it down on the queue's thread, not on this one.
    std::atomic<int> failures{1};
    UserDefaults defaults(file, [&](const fs::path& path, std::string_view bytes) {
        // fetch_sub returns the value before the subtraction. The first call sees 1 and fails
        // without touching the disk; the second sees 0 and writes, as would later ones.
        return failures.fetch_sub(1) <= 0 && AtomicFile::write(path, bytes);
    });
    defaults.setValue("name", "Ann");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(defaults.string("name"), "Ann");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).string("name"), "Ann");
}

TEST_F(TempRoot, AtomicFileReadTellsAMissingFileFromAnUnreadableOne) {
    std::error_code error;
    EXPECT_FALSE(AtomicFile::read(root_ / "missing", &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // root_ is a folder, so it exists but has no bytes to give. Callers need the difference: a
    // missing file may be created, an unreadable one must be left alone.
    EXPECT_FALSE(AtomicFile::read(root_, &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    ASSERT_TRUE(AtomicFile::write(root_ / "file", std::string("a\0b", 3)));
    EXPECT_EQ(AtomicFile::read(root_ / "file", &error), std::string("a\0b", 3));
    // The variable still held is_a_directory from the call before, so a successful read has to
    // clear it.
    EXPECT_FALSE(error);
}

TEST_F(TempRoot, StandardUserDefaultsFollowTheHomeRoot) {
    UserDefaults::standard()->setValue("k", "v");
    EXPECT_TRUE(UserDefaults::standard()->synchronize());
    // No path was passed to standard(), so the file being here shows that it follows the current
    // home root, even if an earlier test used it elsewhere.
    EXPECT_TRUE(fs::exists(root_ / "Preferences.json"));
    EXPECT_EQ(UserDefaults::standard()->string("k"), "v");
}

TEST_F(TempRoot, FileSecretStoreKeepsAnOwnerOnlyFile) {
    FileSecretStore store(root_ / "secrets.json");
    EXPECT_FALSE(store.get("device"));
    ASSERT_TRUE(store.save("device", "AA-BB"));
    ASSERT_TRUE(store.save("device", "CC-DD"));
    ASSERT_TRUE(store.save("password", "pw"));
    EXPECT_EQ(store.get("device"), "CC-DD");
    // Secrets are written in the background, so the file is looked at after this returns.
    ASSERT_TRUE(store.synchronize());

    struct stat info {};
    ASSERT_EQ(::stat((root_ / "secrets.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    store.remove("device");
    EXPECT_FALSE(store.get("device"));
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(FileSecretStore(root_ / "secrets.json").get("password"), "pw");
    // Removing a secret writes the file again, and the rewritten file must be owner only as well.
    ASSERT_EQ(::stat((root_ / "secrets.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Secrets are kept in memory and written in the background: one saved is read back at once. When its file cannot be
// written the failure is logged without the secret, synchronize() and the next save report it, and the secrets are
// written once the folder can take them again.
TEST_F(TempRoot, FileSecretStoreReportsAFailedWriteAndWritesItLater) {
    const fs::path home = root_ / "home";
    fs::create_directories(home);
    std::vector<std::string> logged;
    std::mutex logMutex;
    // Failures may be logged from the writing thread, hence the mutex. Tag and message arrive as
    // views and are copied into strings that can be kept.
    Log::setSink([&](Log::Level, std::string_view tag, std::string_view message) {
        std::lock_guard lock(logMutex);
        logged.push_back(std::string(tag) + ": " + std::string(message));
    });
    {
        FileSecretStore store(home / "secrets.json");
        // The folder is still empty, so remove() succeeds. A plain file in its place makes the
        // write fail even for root, whom missing permissions would not stop.
        fs::remove(home);
        writeFile(home, "a file where the folder was");
        EXPECT_TRUE(store.save("password", "pw-1234")) << "nothing has failed yet";
        EXPECT_EQ(store.get("password"), "pw-1234") << "read back at once";
        EXPECT_FALSE(store.synchronize());
        // False tells of the write that failed before, not of a refused secret: the next line
        // still reads it back.
        EXPECT_FALSE(store.save("token", "tk-5678")) << "its file is not being written";
        EXPECT_EQ(store.get("token"), "tk-5678");
        // Clears the way again; the next synchronize() has to write both secrets held in memory.
        fs::remove(home);
        fs::create_directories(home);
        EXPECT_TRUE(store.synchronize());
        EXPECT_TRUE(store.save("token", "tk-9"));
    }
    // The store has ended, so none of its writes can log any more and "logged" can be read without
    // the lock. The sink refers to local variables and has to go before they do.
    Log::setSink({});
    const FileSecretStore reread(home / "secrets.json");
    EXPECT_EQ(reread.get("password"), "pw-1234");
    EXPECT_EQ(reread.get("token"), "tk-9") << "the last change is written before the store goes";
    ASSERT_FALSE(logged.empty());
    for (const auto& line : logged) {
        EXPECT_NE(line.find("secrets.json could not be written"), std::string::npos) << line;
        for (const char* secret : {"pw-1234", "tk-5678"}) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(TempRoot, ConfigurationUserFileOverridesDefaultsKeyByKey) {
    writeFile(root_ / "defaults.json", R"({"envelope": {"salt1": "a1b2", "salt2": "c3d4"}, "timeout": 10})");
    writeFile(root_ / "user.json", R"({"envelope": {"salt2": "zz99"}})");
    auto config = Configuration::fromFiles(root_ / "defaults.json", root_ / "user.json");
    // The user file has an envelope without salt1, so this value shows that objects are merged key
    // by key and not replaced whole.
    EXPECT_EQ(config.string("envelope.salt1"), "a1b2");
    EXPECT_EQ(config.string("envelope.salt2"), "zz99");
    EXPECT_EQ(config.integer("timeout"), 10);
    EXPECT_EQ(config.string("missing.key", "fallback"), "fallback");
    // The key exists but holds text that is no number, so the given fallback is returned.
    EXPECT_EQ(config.integer("envelope.salt1", 7), 7);

    // A user file that does not parse is left out, and salt2 goes back from zz99 to the default
    // c3d4.
    writeFile(root_ / "user.json", "not json");
    EXPECT_EQ(Configuration::fromFiles(root_ / "defaults.json", root_ / "user.json").string("envelope.salt2"), "c3d4");
}

TEST_F(TempRoot, HostileConfigurationFilesAreIgnoredOrReadWithinRange) {
    writeFile(root_ / "defaults.json", R"({"timeout": 10, "huge": 1e300, "tiny": -1e300, "text": "x"})");
    writeFile(root_ / "user.json", R"({"deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    auto config = Configuration::fromFiles(root_ / "defaults.json", root_ / "user.json");
    EXPECT_FALSE(config.contains("deep")) << "a file nested too deep is ignored as a whole";
    EXPECT_EQ(config.integer("timeout"), 10);
    // 1e300 lies far beyond the 64-bit range, which ends near 9.2e18. Converting such a double
    // directly is undefined in C++, so the expected result is the nearest limit.
    EXPECT_EQ(config.integer("huge"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(config.integer("tiny"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(config.integer("text", 3), 3);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv, which may invalidate the pointer getenv returned. previous_ stays
        // empty when the variable was not set, which keeps that case apart from an empty value.
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    // Locals end in reverse order, so two of these on one variable nest: the inner restores the
    // value of the outer, and the outer the original.
    ~ScopedEnv() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(StorageFoldersTest, DefaultHomeRootFollowsXdg) {
    // A home root that was set would win over the environment, so it is cleared first.
    StorageFolders::setHomeRoot({});
    ScopedEnv dataHome("XDG_DATA_HOME", "/nonexistent/data");
    EXPECT_EQ(StorageFolders::homeRoot(), fs::path("/nonexistent/data/parlora"));
    // Set but empty counts as not set, so the path now comes from HOME. The change shows because
    // homeRoot() looks at the environment anew.
    ScopedEnv emptyDataHome("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "/nonexistent/home");
    EXPECT_EQ(StorageFolders::homeRoot(), fs::path("/nonexistent/home/.local/share/parlora"));
}

TEST_F(TempRoot, SharedConfigurationReadsTheResourcesAndTheUserFile) {
    writeFile(root_ / "resources" / "config" / "defaults.json", R"({"servers": {"central": "http://a", "school": "http://b"}})");
    writeFile(root_ / "mine.json", R"({"servers": {"central": "http://c"}})");
    // This variable names a folder in which config/defaults.json is looked up, while
    // PARLORA_CONFIG names the user file itself.
    ScopedEnv resources("PARLORA_RESOURCES", (root_ / "resources").string());
    ScopedEnv userFile("PARLORA_CONFIG", (root_ / "mine.json").string());
    // Drops a configuration read earlier, so that the next shared() reads with these variables.
    Configuration::setShared(nullptr);
    auto config = Configuration::shared();
    EXPECT_EQ(config->string("servers.central"), "http://c");
    EXPECT_EQ(config->string("servers.school"), "http://b");
    // Compares pointers: the second call must return the same object, not an equal one.
    EXPECT_EQ(Configuration::shared(), config) << "read once";
    Configuration::setShared(nullptr);
}

TEST(ConfigurationTest, ShippedDefaultsAreReadable) {
    // The empty second path stands for no user file, so the values come from the shipped file
    // alone.
    auto config = Configuration::fromFiles(fs::path(PARLORA_RESOURCES_DIR) / "config" / "defaults.json", {});
    EXPECT_TRUE(config.values().is_object());
    EXPECT_FALSE(config.values().empty());
}

TEST(DeviceInfoTest, AddressFormatAndSystemName) {
    // Shows both rules of the format: 0x1a becomes upper case 1A, and 0x09 keeps its leading zero.
    EXPECT_EQ(DeviceInfo::formatHardwareAddress({0x00, 0x1a, 0x2B, 0xff, 0x09, 0x10}), "00-1A-2B-FF-09-10");
    // A machine may have no address to give, so it is checked when there is one. Six pairs of
    // digits and five dashes make 17 characters; all zeros is what a loopback interface reports.
    if (auto address = DeviceInfo::hardwareAddress()) {
        EXPECT_EQ(address->size(), 17u);
        EXPECT_NE(*address, "00-00-00-00-00-00");
    }
    EXPECT_EQ(DeviceInfo::systemName(), "Linux");
    EXPECT_FALSE(DeviceInfo::systemVersion().empty());
}

}  // namespace stores_test
