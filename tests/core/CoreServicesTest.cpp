/*
 * Takes the shared services through start and stop over a temporary home folder and a UI driver.
 * Upload outcomes are fed straight into the shared request manager's callbacks, and the alert they
 * lead to is read back from the driver. A download is requested through the same manager and
 * looked for in the transfer center. Services, manager and data source live for the whole process,
 * so the fixture takes them down after each test.
 */
#include "core/CoreServices.h"

#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/request/RequestManager.h"
#include "core/support/TempDir.h"
#include "core/transfer/TransferCenter.h"
#include "platform/foundation/StorageFolders.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace core_services_test {

class CoreServicesTest : public ::testing::Test {
protected:
    CoreServicesTest() { fnd::StorageFolders::setHomeRoot(home.path()); }
    // The home root is reset here because the folder object home is destroyed only after this body
    // has run.
    ~CoreServicesTest() override
    {
        CoreServices::stop();
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
        fnd::StorageFolders::setHomeRoot({});
    }

    TempDir home;
    testsupport::UiDriver ui;
};

TEST_F(CoreServicesTest, UnheardRecordingsUploadShowsItsAlertOnScreen)
{
    CoreServices::start();
    auto manager = RequestManager::sharedRequestManager();
    struct Case {
        bool succeeded;
        const char* title;
        const char* message;
    };
    for (const Case& c : {Case{false, "提示", "上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!"},
                          Case{true, "成功", "恭喜上传成功!"}}) {
        SCOPED_TRACE(c.title);
        auto result = std::make_shared<Result>();
        if (c.succeeded)
            manager->fileUploaderDidFinish(result);
        else
            manager->fileUploaderDidFail(result, nullptr);
        ui.settle();
        ui::AlertView* alert = ui.topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
        EXPECT_TRUE(ui.pressAlertButton(0));
        ui.settle();
        EXPECT_EQ(ui.topAlert(), nullptr);
    }

    CoreServices::stop();
    // The pointer taken before stop keeps the manager usable, so the same callback that raised an
    // alert above can be sent again.
    manager->fileUploaderDidFail(std::make_shared<Result>(), nullptr);
    ui.settle();
    EXPECT_EQ(ui.topAlert(), nullptr) << "stopped services show nothing";
}

TEST_F(CoreServicesTest, StartConnectsTheTransfersToTheSharedManagerOnce)
{
    CoreServices::start();
    const std::shared_ptr<TransferCenter> center = CoreServices::transferCenter();
    ASSERT_NE(center, nullptr);
    // Getting the same pointer back proves that a second start does not build another center.
    CoreServices::start();
    EXPECT_EQ(CoreServices::transferCenter(), center);

    auto lesson = std::make_shared<Lesson>();
    lesson->mp3Url = "http://127.0.0.1:9/listen.mp3";
    RequestManager::sharedRequestManager()->downloadExamMP3(lesson);
    EXPECT_EQ(center->runningDownloads().size(), 1u) << "the download runs in the transfers";
    RequestManager::sharedRequestManager()->cancelAllRequests();
    EXPECT_TRUE(center->runningDownloads().empty());

    CoreServices::stop();
    EXPECT_EQ(CoreServices::transferCenter(), nullptr);
}

}  // namespace core_services_test
