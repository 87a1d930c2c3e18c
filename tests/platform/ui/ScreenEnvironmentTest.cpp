#include "platform/foundation/Configuration.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/ImageCatalog.h"
#include "support/EnvironmentVariables.h"
#include "support/ScreenTest.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace screen_environment_test {

class ScreenEnvironmentTest : public testsupport::ScreenTest {};

TEST_F(ScreenEnvironmentTest, OneLoopOnTheVirtualClockDrivesTimersAndTheScreen)
{
    // Both sides must be the same loop object. With two loops, advancing the driver would not fire
    // timers posted to the main loop.
    EXPECT_EQ(fnd::RunLoop::main().get(), &driver().loop());
    bool fired = false;
    fnd::RunLoop::main()->postAfter(fnd::seconds(5), [&] { fired = true; });
    // The timer is due at 5 seconds: 4.9 is just short of it, and the further 0.1 reaches it
    // without any real waiting.
    driver().advance(4.9);
    EXPECT_FALSE(fired);
    driver().advance(0.1);
    EXPECT_TRUE(fired);
}

TEST_F(ScreenEnvironmentTest, PrivateHomePinnedZoneFakeDevicesAndTheServerInTheConfiguration)
{
    EXPECT_TRUE(std::filesystem::is_directory(home()));
    EXPECT_EQ(fnd::StorageFolders::homeRoot(), home());
    EXPECT_STREQ(std::getenv("TZ"), "Asia/Shanghai");
    EXPECT_EQ(media::MediaDevices::current().get(), &media());
    const auto config = fnd::Configuration::shared();
    EXPECT_EQ(config->string("servers.central"), server().baseUrl());
    EXPECT_EQ(config->string("servers.imageHost"), server().baseUrl() + "/covers/");
    EXPECT_FALSE(config->string("envelope.salt2").empty()) << "the other deployment values stay";
}

TEST_F(ScreenEnvironmentTest, PicturesAskedForAndMissingAreListed)
{
    EXPECT_TRUE(missingPictures().empty());
    // The size itself is not needed. Asking for it makes the catalogue look for the file, and the
    // miss is noted under the name that was asked for.
    ui::ImageCatalog::shared().sizeOf(ui::Image::named("no_such_picture_iPad.png"));
    EXPECT_EQ(missingPictures(), (std::vector<std::string>{"no_such_picture_iPad.png"}));
}

TEST(ScreenEnvironmentLifetimeTest, EachEnvironmentHasItsOwnHomeAndPutsTheMachineBack)
{
    std::filesystem::path first;
    {
        testsupport::ScreenEnvironment env;
        // The path is copied out because the environment, and its folder with it, is gone at the
        // end of this block.
        first = env.home();
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    testsupport::ScreenEnvironment::Options options;
    options.timeZone = "Europe/Berlin";
    options.device = ui::Device::tablet768x1024();
    // Made after the first one has gone, so the zone and the device seen below come from these
    // options.
    testsupport::ScreenEnvironment second(options);
    EXPECT_NE(second.home(), first);
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin");
    EXPECT_EQ(second.driver().window().bounds().width(), 768);
}

// Screen tests pin the zone while transfers and workers may call getenv() on other threads: the pin overwrites TZ
// in place, as adding a variable can move the environment's array and free the one such a reader is in.
TEST(ScreenEnvironmentLifetimeTest, PinningTheZoneAddsNoVariable)
{
    // The address of the environment's array is kept. If a variable were added and the array
    // moved, this pointer would differ from `environ`.
    char** const environment = environ;
    // The count catches what the address cannot: a variable added without the array being moved.
    const std::size_t count = testsupport::environmentVariableCount();
    for (const char* zone : {"Asia/Shanghai", "Europe/Berlin"}) {
        testsupport::ScreenEnvironment::Options options;
        options.timeZone = zone;
        testsupport::ScreenEnvironment env(options);
        EXPECT_EQ(environ, environment) << zone;
    }
    // Checked again after the last environment has been destroyed, since putting the old zone back
    // must not move the array either.
    EXPECT_EQ(environ, environment);
    EXPECT_EQ(testsupport::environmentVariableCount(), count);
}

}  // namespace screen_environment_test
