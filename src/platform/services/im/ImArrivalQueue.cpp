/*
 * Lines up messages, archive places and events, and works them off in tasks on the main run loop.
 * Each task takes one batch or runs the events at the head, and the next task is posted only when
 * no other is posted and no batch is still out. Draining goes through the same steps in a plain
 * loop, without waiting for batches to be done with.
 */
#include "platform/services/im/ImArrivalQueue.h"

#include "platform/foundation/RunLoop.h"

#include <deque>
#include <optional>

namespace svc {

// Held by shared pointer so that posted tasks and `Taken` callbacks, which keep weak ones, find
// nothing once the queue is gone.
struct ImArrivalQueue::State : std::enable_shared_from_this<State> {
    struct Arrival {
        std::optional<ImMessage> message;
        std::optional<ImArchiveMarker> place;
        std::function<void()> event;
        // An empty function still counts as an event, so it is removed from the line like the
        // others.
        bool isEvent() const { return !message && !place; }
    };

    Take take;
    std::deque<Arrival> waiting;
    bool posted = false;
    bool taking = false; // a batch is taken and not yet done with

    void post()
    {
        if (posted || taking || waiting.empty()) return;
        posted = true;
        fnd::RunLoop::main()->post([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->posted = false;
            self->step(true);
            // Does nothing while a batch is out; its `Taken` posts instead.
            self->post();
        });
    }

    // One batch of messages (with the places that follow them), or the events at the head of the line; the next
    // step waits for the batch to be done with when `inTurn`.
    void step(bool inTurn)
    {
        std::vector<ImMessage> batch;
        std::optional<ImArchiveMarker> place;
        // Places do not count towards the limit: after 200 messages a place still joins their
        // batch, while with 201 messages before it the first batch has no place and the second
        // carries one message and the place.
        while (!waiting.empty() && !waiting.front().isEvent() && (waiting.front().place || batch.size() < kBatch)) {
            if (waiting.front().message)
                batch.push_back(std::move(*waiting.front().message));
            else
                place = std::move(waiting.front().place);
            waiting.pop_front();
        }
        if (!batch.empty() || place) {
            // Set before `take` is called, since `take` may call `Taken` before it returns.
            taking = inTurn;
            return take(std::move(batch), std::move(place), [weak = weak_from_this(), inTurn] {
                auto self = weak.lock();
                if (!self || !inTurn) return;
                self->taking = false;
                self->post();
            });
        }
        while (!waiting.empty() && waiting.front().isEvent()) {
            auto event = std::move(waiting.front().event);
            // Removed before it runs, so that a push or a drain from inside the event does not
            // meet it again.
            waiting.pop_front();
            if (event) event();
        }
    }
};

ImArrivalQueue::ImArrivalQueue(Take take) : state_(std::make_shared<State>())
{
    state_->take = std::move(take);
}

ImArrivalQueue::~ImArrivalQueue() = default;

void ImArrivalQueue::push(ImMessage message)
{
    state_->waiting.push_back({std::move(message), std::nullopt, nullptr});
    state_->post();
}

void ImArrivalQueue::push(ImArchiveMarker place)
{
    state_->waiting.push_back({std::nullopt, std::move(place), nullptr});
    state_->post();
}

void ImArrivalQueue::push(std::function<void()> event)
{
    if (state_->waiting.empty() && !state_->taking) {
        if (event) event();
        return;
    }
    // Needs no post: what is ahead of it has a step coming, or a batch whose end posts one.
    state_->waiting.push_back({std::nullopt, std::nullopt, std::move(event)});
}

void ImArrivalQueue::drain()
{
    // Keeps the state alive should a callback destroy the queue during the loop.
    auto state = state_;
    while (!state->waiting.empty()) state->step(false);
    state->taking = false;
}

} // namespace svc
