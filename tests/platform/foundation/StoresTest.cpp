#include "platform/foundation/Configuration.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/foundation/FileSecretStore.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace fnd;
namespace fs = std::filesystem;

class TempRoot : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("parlora-f2-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        StorageFolders::setHomeRoot(root_);
    }
    void TearDown() override {
        StorageFolders::setHomeRoot({});
        fs::remove_all(root_);
    }
    void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    fs::path root_;
};

TEST_F(TempRoot, StorageFoldersLiveBelowTheHomeRoot) {
    EXPECT_EQ(StorageFolders::documents(), root_ / "Documents");
    EXPECT_EQ(StorageFolders::caches(), root_ / "Caches");
    EXPECT_EQ(StorageFolders::tmp(), root_ / "tmp");
    EXPECT_TRUE(fs::is_directory(root_ / "Documents"));
    StorageFolders::setHomeRoot({});
    EXPECT_NE(StorageFolders::homeRoot(), root_);
}

TEST_F(TempRoot, UserDefaultsSurviveARestartAndADamagedFileIsSetAside) {
    {
        UserDefaults defaults(root_ / "Preferences.json");
        defaults.setValue("name", "Ann");
        defaults.setValue("count", 3);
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
    EXPECT_FALSE(reread.data("name"));

    writeFile(root_ / "Preferences.json", "{broken");
    UserDefaults damaged(root_ / "Preferences.json");
    EXPECT_FALSE(damaged.contains("name"));
    EXPECT_TRUE(fs::exists(root_ / "Preferences.json.damaged"));
}

TEST_F(TempRoot, StandardUserDefaultsFollowTheHomeRoot) {
    UserDefaults::standard()->setValue("k", "v");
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

    struct stat info {};
    ASSERT_EQ(::stat((root_ / "secrets.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    store.remove("device");
    EXPECT_FALSE(store.get("device"));
    EXPECT_EQ(FileSecretStore(root_ / "secrets.json").get("password"), "pw");
    ASSERT_EQ(::stat((root_ / "secrets.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TempRoot, ConfigurationUserFileOverridesDefaultsKeyByKey) {
    writeFile(root_ / "defaults.json", R"({"envelope": {"salt1": "a1b2", "salt2": "c3d4"}, "timeout": 10})");
    writeFile(root_ / "user.json", R"({"envelope": {"salt2": "zz99"}})");
    auto config = Configuration::fromFiles(root_ / "defaults.json", root_ / "user.json");
    EXPECT_EQ(config.string("envelope.salt1"), "a1b2");
    EXPECT_EQ(config.string("envelope.salt2"), "zz99");
    EXPECT_EQ(config.integer("timeout"), 10);
    EXPECT_EQ(config.string("missing.key", "fallback"), "fallback");
    EXPECT_EQ(config.integer("envelope.salt1", 7), 7);

    writeFile(root_ / "user.json", "not json");
    EXPECT_EQ(Configuration::fromFiles(root_ / "defaults.json", root_ / "user.json").string("envelope.salt2"), "c3d4");
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(StorageFoldersTest, DefaultHomeRootFollowsXdg) {
    StorageFolders::setHomeRoot({});
    ScopedEnv dataHome("XDG_DATA_HOME", "/nonexistent/data");
    EXPECT_EQ(StorageFolders::homeRoot(), fs::path("/nonexistent/data/parlora"));
    ScopedEnv emptyDataHome("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "/nonexistent/home");
    EXPECT_EQ(StorageFolders::homeRoot(), fs::path("/nonexistent/home/.local/share/parlora"));
}

TEST_F(TempRoot, SharedConfigurationReadsTheResourcesAndTheUserFile) {
    writeFile(root_ / "resources" / "config" / "defaults.json", R"({"servers": {"central": "http://a", "school": "http://b"}})");
    writeFile(root_ / "mine.json", R"({"servers": {"central": "http://c"}})");
    ScopedEnv resources("PARLORA_RESOURCES", (root_ / "resources").string());
    ScopedEnv userFile("PARLORA_CONFIG", (root_ / "mine.json").string());
    Configuration::setShared(nullptr);
    auto config = Configuration::shared();
    EXPECT_EQ(config->string("servers.central"), "http://c");
    EXPECT_EQ(config->string("servers.school"), "http://b");
    EXPECT_EQ(Configuration::shared(), config) << "read once";
    Configuration::setShared(nullptr);
}

TEST(ConfigurationTest, ShippedDefaultsAreReadable) {
    auto config = Configuration::fromFiles(fs::path(PARLORA_RESOURCES_DIR) / "config" / "defaults.json", {});
    EXPECT_TRUE(config.values().is_object());
    EXPECT_FALSE(config.values().empty());
}

TEST(DeviceInfoTest, AddressFormatAndSystemName) {
    EXPECT_EQ(DeviceInfo::formatHardwareAddress({0x00, 0x1a, 0x2B, 0xff, 0x09, 0x10}), "00-1A-2B-FF-09-10");
    if (auto address = DeviceInfo::hardwareAddress()) {
        EXPECT_EQ(address->size(), 17u);
        EXPECT_NE(*address, "00-00-00-00-00-00");
    }
    EXPECT_EQ(DeviceInfo::systemName(), "Linux");
    EXPECT_FALSE(DeviceInfo::systemVersion().empty());
}

} // namespace
