/*
 * Sends account records through the keyed archive and compares what comes back, and checks how the
 * app's version is derived from the bundle version. The fixture registers the archive classes
 * before each test, since records are stored under a class name and rebuilt from it. Some tests
 * archive a filled record; another reads a hand-written document to show what missing fields
 * become. Time comes from the environment's virtual clock, so archiving dates can be compared
 * exactly.
 */
#include "core/AppInfo.h"
#include "core/CoreArchiveClasses.h"
#include "core/MoreApplicationInfo.h"
#include "core/Student.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

namespace account_records_test {

template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& record) {
    return fnd::KeyedArchive::unarchiveObject<T>(fnd::KeyedArchive::archivedData(fnd::ArchiveValue(record)));
}

class AccountRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { CoreArchiveClasses::registerAll(); }
    // The bundle version is shared by the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { AppInfo::setBundleVersion("0.1.0"); }
    AppEnvironment env;
};

TEST_F(AccountRecordsTest, CurrentAppVersionDropsTheDots) {
    const std::pair<const char*, const char*> versions[] = {{"2.3.1", "231"}, {"3.0", "30"}, {"3", "3"}};
    for (auto [bundle, expected] : versions) {
        AppInfo::setBundleVersion(bundle);
        EXPECT_EQ(AppInfo::currentAppVersion(), expected);
    }
}

TEST_F(AccountRecordsTest, NewAppInfoDefaults) {
    AppInfo::setBundleVersion("1.2");
    AppInfo info;
    // The version is taken from the bundle when the record is made: "1.2" becomes "12".
    EXPECT_EQ(info.localAppVersion, "12");
    EXPECT_TRUE(info.isFirstLaunch);
    EXPECT_TRUE(info.autoLogin);
    EXPECT_EQ(info.userId, 0);
    EXPECT_FALSE(info.lastOpenDate());
    EXPECT_EQ(info.domainId, "");
}

TEST_F(AccountRecordsTest, AppInfoArchiveKeepsFieldsAndStampsTheArchivingMoment) {
    auto info = std::make_shared<AppInfo>();
    info->autoLogin = false;
    info->macAddress = "0A-1B-2C-3D-4E-5F";
    info->schoolType = "1";
    info->schoolUrl = "http://school";
    info->userId = 4711;
    info->userName = "ann";
    info->realName = "安妮";
    info->passWord = "secret";
    info->domainId = "d1";
    info->domainName = "School";
    info->domainType = "2";
    info->parentsTelephone = "13900000000";
    info->classId = "c3";

    const double archivedAt = env.clock().now();
    auto data = fnd::KeyedArchive::archivedData(fnd::ArchiveValue(info));
    // Searches the raw archive, since an empty password after reading would not prove that it was
    // never written.
    EXPECT_EQ(data.find("secret"), std::string::npos) << "the password is not archived";
    // The clock moves on an hour before reading, so the date checked below can only be the moment
    // of archiving.
    env.clock().setNow(archivedAt + 3600);
    auto back = fnd::KeyedArchive::unarchiveObject<AppInfo>(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lastOpenDate(), fnd::Date{archivedAt});
    EXPECT_FALSE(back->autoLogin);
    // True because it was archived so; a record without this field reads as false, as the next
    // test shows.
    EXPECT_TRUE(back->isFirstLaunch);
    EXPECT_EQ(back->userId, 4711);
    EXPECT_EQ(back->realName, "安妮");
    EXPECT_EQ(back->parentsTelephone, "13900000000");
    EXPECT_EQ(back->passWord, "");
    EXPECT_EQ(back->classId, info->classId);
    EXPECT_EQ(back->macAddress, info->macAddress);
}

TEST_F(AccountRecordsTest, AppInfoReadFromAnArchiveStartsEmpty) {
    // Written by hand with two fields only. The ones left out read as false or empty and not as
    // the defaults of a new AppInfo, where both flags are true.
    nlohmann::json document{{"archive", "parlora.keyed"}, {"version", 1},
                            {"root", {{"$class", "AppInfo"}, {"fields", {{"userName", "ann"}, {"passWord", "clear"}}}}}};
    auto back = fnd::KeyedArchive::unarchiveObject<AppInfo>(document.dump());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->autoLogin);
    EXPECT_FALSE(back->isFirstLaunch);
    EXPECT_EQ(back->localAppVersion, "");
    EXPECT_EQ(back->userName, "ann");
    EXPECT_EQ(back->passWord, "") << "a password never comes from the archive";
}

TEST_F(AccountRecordsTest, StudentKeepsEveryField) {
    auto student = std::make_shared<Student>();
    student->domainId = "d";
    student->domainName = "dn";
    student->domainType = "dt";
    student->parentsTelephone = "p";
    student->schoolUrl = "u";
    student->cityId = 31;
    student->cityName = "上海";
    student->userId = -5;
    student->userName = "un";
    student->realName = "rn";
    student->passWord = "pw";
    student->classId = "ci";
    student->classType = "ct";
    student->className = "cn";
    student->schoolType = "st";
    student->loginCode = -2;
    auto back = roundTrip(student);
    ASSERT_TRUE(back);
    // Compares the archived forms, which covers all the archived fields at once; the checks after
    // it name a few of them directly.
    EXPECT_EQ(fnd::ArchiveValue(back), fnd::ArchiveValue(student));
    EXPECT_EQ(back->className, "cn");
    EXPECT_EQ(back->classType, "ct");
    EXPECT_EQ(back->loginCode, -2);

    auto empty = roundTrip(std::make_shared<Student>());
    EXPECT_EQ(empty->cityId, 0);
    EXPECT_EQ(empty->userName, "");
}

TEST_F(AccountRecordsTest, MoreApplicationInfoRoundTrips) {
    auto app = std::make_shared<MoreApplicationInfo>();
    app->imagePath = "app.png";
    app->appImageKey = "key";
    auto back = roundTrip(app);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imagePath, "app.png");
    EXPECT_EQ(back->appImageKey, "key");
}

}  // namespace account_records_test
