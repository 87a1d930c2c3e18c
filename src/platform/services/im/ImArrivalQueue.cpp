#include "platform/services/im/ImArrivalQueue.h"

#include "platform/foundation/RunLoop.h"

#include <deque>
#include <optional>

namespace svc {

struct ImArrivalQueue::State : std::enable_shared_from_this<State> {
    struct Arrival {
        std::optional<ImMessage> message;
        std::function<void()> event;
    };

    Take take;
    std::deque<Arrival> waiting;
    bool posted = false;

    void post()
    {
        if (posted || waiting.empty()) return;
        posted = true;
        fnd::RunLoop::main()->post([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->posted = false;
            self->step();
            self->post();
        });
    }

    // One batch of messages, or the events at the head of the line.
    void step()
    {
        std::vector<ImMessage> batch;
        while (!waiting.empty() && waiting.front().message && batch.size() < kBatch) {
            batch.push_back(std::move(*waiting.front().message));
            waiting.pop_front();
        }
        if (!batch.empty()) return take(std::move(batch));
        while (!waiting.empty() && !waiting.front().message) {
            auto event = std::move(waiting.front().event);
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
    state_->waiting.push_back({std::move(message), nullptr});
    state_->post();
}

void ImArrivalQueue::push(std::function<void()> event)
{
    if (state_->waiting.empty()) {
        if (event) event();
        return;
    }
    state_->waiting.push_back({std::nullopt, std::move(event)});
}

void ImArrivalQueue::drain()
{
    auto state = state_;
    while (!state->waiting.empty()) state->step();
}

} // namespace svc
