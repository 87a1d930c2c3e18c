#pragma once

#include <memory>

class TransferCenter;

// Connects the core's process-wide services at start-up: the transfers join the shared request
// manager, its alerts show on screen, and pictures by address are fetched over the network. Main
// thread only.
class CoreServices {
public:
    static void start();
    // Cancels the running transfers and disconnects them; start() may be called again.
    static void stop();
    // The transfers of the shared request manager while started, otherwise null.
    static std::shared_ptr<TransferCenter> transferCenter();
};
