#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// A listening TCP socket on 127.0.0.1 at a port the system picks (or at `port`), for the tests' own servers.
struct LoopbackListener {
    int socket = -1;
    int port = 0;

    // Throws naming `server` when no socket can listen.
    static LoopbackListener open(const std::string& server, int port = 0)
    {
        LoopbackListener listener;
        listener.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (listener.socket >= 0) ::setsockopt(listener.socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t length = sizeof address;
        if (listener.socket < 0 ||
            ::bind(listener.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener.socket, 8) != 0 ||
            ::getsockname(listener.socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (listener.socket >= 0) ::close(listener.socket);
            throw std::runtime_error(server + " cannot listen");
        }
        listener.port = ntohs(address.sin_port);
        return listener;
    }
};
