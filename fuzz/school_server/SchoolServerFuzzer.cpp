// libFuzzer target: what a client sends the school server, as raw bytes on a connection to a
// server of this process serving a data folder (webcall envelopes, files, multipart uploads of
// recordings and exam answers, account actions), whose answer is read to the end.
#include "ScratchFolder.h"

#include "schoolserver/DataSite.h"
#include "schoolserver/SchoolServer.h"

#include <cstdint>
#include <fstream>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Served {
    fuzz::ScratchFolder folder;
    schoolserver::DataSite site;
    schoolserver::SchoolServer server;

    Served() : site(folder.path(), "C0NST", nullptr)
    {
        folder.write("webcall/getWordLists.json", "{'lists':[]}");
        folder.write("accounts.json", R"({"accounts":[{"domainId":"d","userName":"u","password":"p","reply":"{}"}]})");
        folder.write("files/a.txt", "a file");
        server.setRecording(false);
        site.install(server);
        server.start();
    }
};

void exchange(int port, std::string_view bytes)
{
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{5, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        ::shutdown(connection, SHUT_WR);
        char buffer[4096];
        while (::recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
    }
    ::close(connection);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Served served;
    exchange(served.server.port(), std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
