// scripts/im-server.sh among many servers: the tests start many at once, and a server reported as started while
// its client port belongs to someone else sends its logins there.

#include "support/LoopbackListener.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "support/im/ProsodyServer.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace im_server_script_test {

using testsupport::runProcess;

const std::string kScript = std::string(PARLORA_SOURCE_DIR) + "/scripts/im-server.sh";
constexpr std::chrono::seconds kCommandTimeout{60};

TEST(ImServerScriptTest, AServerWhoseClientPortAnotherProgramHoldsDoesNotStartAndDoesOnceItIsFree)
{
    auto server = testsupport::ProsodyServer::start();
    server->setReachable(false);
    const auto holder = LoopbackListener::open("the port's holder", server->settings().port);
    // prosody runs on without its client service then; the script must not call that a start.
    EXPECT_THROW(server->restart(), std::runtime_error);
    ::close(holder.socket);
    EXPECT_NO_THROW(server->restart());
}

// While a server is away for its clients to come back to, another starting meanwhile would find its ports free
// and take them: the clients would then log in to a stranger. Stopped for good, the server gives them up.
TEST(ImServerScriptTest, APausedServersPortsAreKeptFromOtherServersAndAStoppedOnesAreNot)
{
    auto paused = testsupport::ProsodyServer::start();
    const std::string upload = paused->settings().uploadUrl;  // http://127.0.0.1:PORT/file_share/
    const std::string httpPort = upload.substr(17, upload.find('/', 17) - 17);
    const std::string itsPorts = "IM_PORTS=" + std::to_string(paused->settings().port) + " " + httpPort;
    paused->setReachable(false);

    TempDir other("parlora-prosody-other");
    const std::string dir = (other.path() / "im").string(), log = (other.path() / "im-server.log").string();
    const auto startOther = [&] {
        return runProcess({"env", itsPorts, "IM_SERVER_OWNER=" + std::to_string(::getpid()), kScript, "start", dir},
                          kCommandTimeout, log)
            .status;
    };
    EXPECT_NE(startOther(), 0) << "only the paused server's ports to choose from";
    EXPECT_NO_THROW(paused->restart()) << "on its own ports";
    paused.reset();
    EXPECT_EQ(startOther(), 0) << "on the ports the stopped server gave up";
    runProcess({kScript, "stop", dir}, kCommandTimeout);
}

} // namespace im_server_script_test
