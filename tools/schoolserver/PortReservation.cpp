#include "schoolserver/PortReservation.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace schoolserver {

PortReservation::PortReservation(int port)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto bind = [&] { return ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    if (bind()) return;
    // The port's closed connections still wait out TIME_WAIT: shared with them, the port is still never handed
    // out as a free one, though a server asking for it by number could bind it.
    int yes = 1;
    setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (!bind()) release();
}

PortReservation::~PortReservation()
{
    release();
}

PortReservation::PortReservation(PortReservation&& other) noexcept : socket_(std::exchange(other.socket_, -1)) {}

PortReservation& PortReservation::operator=(PortReservation&& other) noexcept
{
    if (this != &other) {
        release();
        socket_ = std::exchange(other.socket_, -1);
    }
    return *this;
}

void PortReservation::release()
{
    if (socket_ >= 0) ::close(std::exchange(socket_, -1));
}

}  // namespace schoolserver
