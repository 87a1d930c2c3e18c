// scripts/im-server.sh when another program holds a port it chose: the tests start many servers at once, and a
// server reported as started while its client port belongs to someone else sends its logins there.

#include "support/im/ProsodyServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace im_server_script_test {

// A socket listening on 127.0.0.1:port, closed with the object.
class PortHolder {
public:
    explicit PortHolder(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const int on = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        held_ = socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(socket_, 8) == 0;
    }
    ~PortHolder() { ::close(socket_); }
    bool held() const { return held_; }

private:
    int socket_;
    bool held_ = false;
};

TEST(ImServerScriptTest, AServerWhoseClientPortAnotherProgramHoldsDoesNotStartAndDoesOnceItIsFree)
{
    auto server = testsupport::ProsodyServer::start();
    server->setReachable(false);
    {
        PortHolder holder(server->settings().port);
        ASSERT_TRUE(holder.held());
        // prosody runs on without its client service then; the script must not call that a start.
        EXPECT_THROW(server->restart(), std::runtime_error);
    }
    EXPECT_NO_THROW(server->restart());
}

} // namespace im_server_script_test
