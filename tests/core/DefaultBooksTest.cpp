#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/StoragePaths.h"
#include "core/support/AppEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace default_books_test {

namespace fs = std::filesystem;

// While it lives, no file of this process may grow past `bytes`: a write beyond fails as on a
// full disk, part of the way through a copy.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousSignal_(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit previous_{};
    void (*previousSignal_)(int);
};

TEST(DefaultBooksTest, PackageCopyCutShortLeavesNoReadyLessonAndTheNextStartCopiesItWhole)
{
    AppEnvironment env;
    TempDir resources;
    const std::string package(64 * 1024, 'p');
    fs::create_directories(resources.path() / "packages");
    writeWholeFile(resources.path() / "packages" / "l1.pkg", package);
    writeWholeFile(resources.path() / "yuzhuang.txt",
                   R"([{"bookIndexId": 80, "lessonName": ["one"], "packPath": ["packages/l1.pkg"]}])");
    auto data = DataSource::sharedDataSource();
    {
        FileSizeLimit limit(4096);
        data->addDefaultBooks(resources.path());
    }
    auto lesson = data->userBookWithBookIndexID(80)->lessons.at(0);
    const fs::path installed = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    EXPECT_EQ(lesson->status, Lesson::kStatusDownloadable);
    EXPECT_FALSE(fs::exists(installed)) << "a cut copy must not take the package's name";

    data->userBookIndexIDs.clear();  // the shelf is built again, as at the next start
    data->userBooks.clear();
    data->addDefaultBooks(resources.path());
    EXPECT_EQ(data->userBookWithBookIndexID(80)->lessons.at(0)->status, Lesson::kStatusReady);
    EXPECT_EQ(readWholeFile(installed), package);
    DataSource::releaseInstance();
}

}  // namespace default_books_test
