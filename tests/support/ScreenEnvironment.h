#pragma once

// The one test environment for screens. A screen test gets, for the lifetime of one object:
//   - a fresh temporary home root (Documents, Caches, tmp below it) and the assembled resource tree of the build (pictures, prompt sounds, demo content),
//   - the process time zone pinned (Asia/Shanghai unless another zone is given),
//   - ONE main run loop on a virtual clock, owned by the UI driver (`driver()`, `clock()`, `loop()`),
//     with a key window on the chosen device,
//   - a file-backed secret store in the home,
//   - the fake media devices (`media()`: recording sources, player durations, camera shots),
//   - a fake school/central server on 127.0.0.1 with a free port (`server()`), started, and the shared
//     configuration pointing every server host of resources/config/defaults.json at it,
//   - the picture-miss report switched on (`missingPictures()` lists picture names that were asked for and
//     not found in the resources).
// Everything is put back in the destructor. Use it as a member (or through `ScreenTest`):
//
//     class LoginScreenTest : public testsupport::ScreenTest {};
//     TEST_F(LoginScreenTest, ...) {
//         server().setReply("login", {200, R"({"ret":"0"})"});
//         driver().showInNavigation(std::make_shared<LoginViewController>());
//         driver().tap("登录");
//         ASSERT_TRUE(driver().runUntil([&] { return server().requests().size() == 1; }));
//         EXPECT_TRUE(missingPictures().empty());
//     }
//
// Real replies from the server arrive through `driver().runUntil(...)`; time moves with `driver().advance(s)`.
// Tests linked with the Qt host can render the screen to PNG through `HostScreenRendering.h`.

#include "platform/foundation/PinnedTimeZone.h"
#include "schoolserver/SchoolServer.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"
#include "support/media/FakeMediaDevices.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ScreenEnvironment {
public:
    struct Options {
        ui::Device device = ui::Device::phone320x568();
        const char* timeZone = "Asia/Shanghai";
    };

    ScreenEnvironment() : ScreenEnvironment(Options{}) {}
    explicit ScreenEnvironment(const Options& options);
    ~ScreenEnvironment();
    ScreenEnvironment(const ScreenEnvironment&) = delete;
    ScreenEnvironment& operator=(const ScreenEnvironment&) = delete;

    UiDriver& driver() { return driver_; }
    fnd::VirtualClock& clock() { return driver_.clock(); }
    fnd::RunLoop& loop() { return driver_.loop(); }
    const std::filesystem::path& home() const { return home_.path(); }
    media::FakeMediaDevices& media() { return *media_; }
    schoolserver::SchoolServer& server() { return server_; }
    // Picture names looked up since the start (or the last clear) that no resource answers.
    std::vector<std::string> missingPictures() const;
    void clearMissingPictures();

private:
    TempDir home_;
    fnd::test::PinnedTimeZone zone_;
    UiDriver driver_;
    std::shared_ptr<media::FakeMediaDevices> media_;
    schoolserver::SchoolServer server_;
};

} // namespace testsupport
