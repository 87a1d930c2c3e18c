#pragma once

#include "platform/services/ImMessage.h"
#include "platform/services/im/ImArchiveMarker.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace svc {

// What a transport hands over, kept in order and taken on the main run loop in batches: the messages waiting
// are given to `take` together, at most kBatch at a time and each batch in a task of its own, so that a burst
// of thousands keeps the loop answering between batches and every message costs the same whatever came
// before it. A batch is taken once the one before it is done with (`take` calls its `Taken`, perhaps later,
// when it was written elsewhere); an event pushed behind messages (the end of the offline delivery) runs once
// they are done with. A place in the server's archive pushed behind messages goes with the batch that ends at it
// or after it (the newest such place), so that it is stored with the messages it follows. Main thread only.
class ImArrivalQueue {
public:
    using Taken = std::function<void()>;
    using Take = std::function<void(std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place, Taken taken)>;
    static constexpr std::size_t kBatch = 200;

    explicit ImArrivalQueue(Take take);
    ~ImArrivalQueue();
    ImArrivalQueue(const ImArrivalQueue&) = delete;
    ImArrivalQueue& operator=(const ImArrivalQueue&) = delete;

    void push(ImMessage message);
    // The archive place of the messages pushed so far.
    void push(ImArchiveMarker place);
    // Runs `event` at once when nothing waits, else after what waits.
    void push(std::function<void()> event);
    // Takes everything waiting now, in order, not waiting for a batch to be done with (a session that closes).
    void drain();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace svc
