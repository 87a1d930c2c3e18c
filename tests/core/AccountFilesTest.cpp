/*
 * Checks that the stored account archive and the user defaults can be read by their owner alone.
 * Both are written under a permissive mask, then the mode bits of each file and its folder are
 * read back from the file system.
 */
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/StoragePaths.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace account_files_test {

namespace fs = std::filesystem;

mode_t permissionsOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type bits, leaving just the permissions.
    return info.st_mode & 0777;
}

// Sets a permissive file-creation mask for one test, so the modes seen are the ones the
// writers chose and not the mask's.
class PermissiveMask {
public:
    // Under 022 an ordinary new file would get 0644 and a folder 0755, so owner-only modes must
    // come from the writers. The mask belongs to the whole process, hence the destructor.
    PermissiveMask() : previous_(::umask(022)) {}
    ~PermissiveMask() { ::umask(previous_); }

private:
    mode_t previous_;
};

TEST(AccountFilesTest, FilesHoldingAccountDataAndTheirFoldersAreOwnerOnly)
{
    PermissiveMask mask;
    AppEnvironment env;
    {
        auto data = DataSource::sharedDataSource();
        data->appInfo()->userName = "pupil";
        data->saveDataSource();
        DataSource::releaseInstance();
        ASSERT_TRUE(fnd::UserDefaults::standard()->synchronize());
    }
    const fs::path archive = *EVGetPathWithType(EVPathTypeUserDataArchive);
    const fs::path defaults = fnd::UserDefaults::standard()->file();
    for (const fs::path& file : {archive, defaults}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(permissionsOf(file), 0600u);
        EXPECT_EQ(permissionsOf(file.parent_path()), 0700u);
    }
}

}  // namespace account_files_test
