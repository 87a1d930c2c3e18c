#pragma once

namespace schoolserver {

/// A TCP port of 127.0.0.1 kept bound without listening: a connection to it is refused, and no other server
/// is given the port while it is held. A stopped server holds its port this way, so that a client still
/// pointed at it fails to connect instead of reaching whichever server took the port next.
class PortReservation {
public:
    PortReservation() = default;
    /// Binds `port`; holds nothing when the port cannot be bound.
    explicit PortReservation(int port);
    ~PortReservation();
    PortReservation(PortReservation&& other) noexcept;
    PortReservation& operator=(PortReservation&& other) noexcept;
    PortReservation(const PortReservation&) = delete;
    PortReservation& operator=(const PortReservation&) = delete;

    void release();

private:
    int socket_ = -1;
};

}  // namespace schoolserver
