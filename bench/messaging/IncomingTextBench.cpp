// Main-thread CPU of incoming texts against the length of the history stored before them: the pupil signed in
// on the in-process IM server with the side menu loaded (it counts the unread messages) and the application's
// IM listener, a friend's history of H read texts in the store (H = 100, 2,000, 10,000), then
//   BM_IncomingText/H: one text from the friend, stored, routed and counted (read again before the next);
//   BM_IncomingBurst/H: 200 texts at once, until the last is counted (CPU seconds per text in the counter "per_text").
#include "messaging/ImStartUp.h"
#include "messaging/QMSideViewController.h"
#include "platform/services/ImService.h"
#include "platform/services/im/ImMessageStore.h"
#include "support/ScreenEnvironment.h"
#include "support/im/InProcessImServer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kPupil = "bench_pupil";
constexpr const char* kFriend = "bench_friend";
constexpr int kBurst = 200;

svc::ImMessage textTo(const std::string& chatter, const std::string& words)
{
    svc::ImMessage message;
    message.chatter = chatter;
    message.bodies = {svc::ImMessageBody::textBody(words)};
    return message;
}

// Counts the texts the pupil's service tells of.
class Arrivals : public svc::ImClientListener {
public:
    long count = 0;
    void didReceiveMessage(const svc::ImConversation&, const svc::ImMessage&) override { ++count; }
};

class Pupil {
public:
    explicit Pupil(int history)
    {
        server_->addAccount(kPupil, "p");
        server_->addAccount(kFriend, "f");
        fillHistory(history);
        service_ = svc::ImService::make(server_->makeTransport());
        bool signedIn = false;
        service_->login(kPupil, "p", [&](auto info, auto) { signedIn = info.has_value(); });
        env_.driver().runUntil([&] { return signedIn; });
        svc::ImClient::setShared(service_);
        service_->addListener(startUp_);
        service_->addListener(arrivals_);
        hub_->view();
        settle();
    }
    ~Pupil() { svc::ImClient::setShared(nullptr); }

    // The friend sends `count` texts; runs the loop until the pupil's side has told of all.
    void receive(int count)
    {
        const long expected = arrivals_->count + count;
        for (int i = 0; i < count; ++i) server_->sendAs(kFriend, textTo(kPupil, "hello " + std::to_string(i)));
        env_.driver().runUntil([&] { return arrivals_->count >= expected; });
        settle();
    }
    void readAll()
    {
        service_->markAllMessagesRead(service_->conversationForChatter(kFriend, false));
        settle();
    }
    std::int64_t unreadOnTheHub() const { return hub_->unreadMessageCout(); }

private:
    // The friend's earlier texts, written into the pupil's store before the sign-in, all read.
    void fillHistory(int history)
    {
        auto store = svc::ImMessageStore::open(*svc::ImMessageStore::fileFor(kPupil));
        for (int i = 0; i < history; ++i) {
            svc::ImMessage message = textTo(kFriend, "earlier text " + std::to_string(i));
            message.messageId = "history-" + std::to_string(i);
            message.from = kFriend;
            message.isRead = true;
            message.timestamp = 1'700'000'000'000 + i;
            message.text = message.bodies.front().text;
            store->save({kFriend, false}, message);
        }
    }
    void settle() { server_->settle(env_.loop()); }

    testsupport::ScreenEnvironment env_;
    std::shared_ptr<testsupport::InProcessImServer> server_ = testsupport::InProcessImServer::make();
    std::shared_ptr<svc::ImService> service_;
    std::shared_ptr<ImStartUp> startUp_ = std::make_shared<ImStartUp>();
    std::shared_ptr<Arrivals> arrivals_ = std::make_shared<Arrivals>();
    std::shared_ptr<QMSideViewController> hub_ = std::make_shared<QMSideViewController>();
};

void BM_IncomingText(benchmark::State& state)
{
    Pupil pupil(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pupil.receive(1);
        state.PauseTiming();
        if (pupil.unreadOnTheHub() != 1) state.SkipWithError("the hub did not count the text");
        pupil.readAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IncomingText)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IncomingBurst(benchmark::State& state)
{
    Pupil pupil(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pupil.receive(kBurst);
        state.PauseTiming();
        if (pupil.unreadOnTheHub() != kBurst) state.SkipWithError("the hub did not count every text");
        pupil.readAll();
        state.ResumeTiming();
    }
    // Seconds of CPU per text.
    state.counters["per_text"] = benchmark::Counter(kBurst, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_IncomingBurst)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
