// scripts/im-server.sh among many servers: the tests start many at once, and a server reported as started while
// its client port belongs to someone else sends its logins there.

#include "support/LoopbackListener.h"
#include "support/im/ProsodyServer.h"

#include <gtest/gtest.h>

#include <vector>

namespace im_server_script_test {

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
    const std::vector<int> itsPorts = {paused->settings().port, paused->httpPort()};
    paused->setReachable(false);
    EXPECT_THROW(testsupport::ProsodyServer::start(itsPorts), std::runtime_error)
        << "only the paused server's ports to choose from";
    EXPECT_NO_THROW(paused->restart()) << "on its own ports";
    paused.reset();
    EXPECT_NO_THROW(testsupport::ProsodyServer::start(itsPorts)) << "on the ports the stopped server gave up";
}

} // namespace im_server_script_test
