// scripts/im-server.sh when another program holds a port it chose: the tests start many servers at once, and a
// server reported as started while its client port belongs to someone else sends its logins there.

#include "support/LoopbackListener.h"
#include "support/im/ProsodyServer.h"

#include <gtest/gtest.h>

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

} // namespace im_server_script_test
