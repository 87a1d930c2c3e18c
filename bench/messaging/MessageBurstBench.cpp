// The main loop through a burst of incoming texts, with the real chat screen and message store: the pupil signed
// in on the in-process IM server (which archives as a real server does, so every text moves the pupil's place in
// the archive), the side menu loaded and the application's IM listener, then
//   BM_BurstIntoOpenChat/N: N texts from a friend arrive at once while the chat with that friend is open, until
//     the chat shows them all;
//   BM_BurstAtLogin/N: N texts waited on the server while the pupil was away and come at the sign-in, until the
//     side menu counts them all.
// Counters: "longest_turn_ms", the longest turn of the main loop (its tasks and the windows' layout, wall time)
// from the first text to the last; "cpu_per_text_ms", the main thread's CPU time over the burst divided by N.
// The loop is driven turn by turn as a host drives it; between turns with nothing to run it sleeps, as a host
// waits for its events. Nothing is painted (the host paints what the layout placed). The main thread's disk
// syncs and renames per text are counted from outside, by bench/messaging/main-thread-syncs.sh.
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "messaging/ChatViewController.h"
#include "messaging/ImStartUp.h"
#include "messaging/QMSideViewController.h"
#include "platform/services/ImService.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/ScreenEnvironment.h"
#include "support/im/InProcessImServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace {

constexpr const char* kPupil = "bench_pupil";
constexpr const char* kFriend = "bench_friend";

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class Arrivals : public svc::ImClientListener {
public:
    long count = 0;
    void didReceiveMessages(const std::vector<svc::ImMessage>& messages) override
    {
        count += static_cast<long>(messages.size());
    }
};

struct Turns {
    double longestMs = 0;
    double cpuMs = 0;
};

class Pupil {
public:
    Pupil()
    {
        server_->keepArchive(true);
        server_->addAccount(kPupil, "p");
        server_->addAccount(kFriend, "f");
        DataSource::sharedDataSource()->appInfo()->userName = "bench";
        service_ = svc::ImService::make(server_->makeTransport());
        svc::ImClient::setShared(service_);
        service_->addListener(startUp_);
        service_->addListener(arrivals_);
        hub_->view();
    }
    ~Pupil()
    {
        chat_.reset();
        svc::ImClient::setShared(nullptr);
    }

    // Starts the sign-in; the loop runs it.
    void startSignIn() { service_->login(kPupil, "p", nullptr); }
    void signIn()
    {
        startSignIn();
        env_.driver().runUntil([&] { return service_->isConnected(); });
    }
    void openChat()
    {
        chat_ = std::make_shared<ChatViewController>(kFriend, false);
        env_.driver().showInNavigation(chat_);
        env_.driver().runUntil([] { return false; }, 0.2);
    }
    void friendSends(int count)
    {
        for (int i = 0; i < count; ++i) {
            svc::ImMessage message;
            message.chatter = kPupil;
            message.bodies = {svc::ImMessageBody::textBody("hello " + std::to_string(i))};
            server_->sendAs(kFriend, message);
        }
    }
    std::size_t rowsShown() const
    {
        std::size_t count = 0;
        for (const auto& row : chat_->dataSource()) count += std::holds_alternative<std::string>(row) ? 0 : 1;
        return count;
    }
    long told() const { return arrivals_->count; }
    std::int64_t unreadOnTheHub() const { return hub_->unreadMessageCout(); }

    // Drives the loop turn by turn until `done` holds.
    template <class Done>
    Turns turnUntil(Done done)
    {
        Turns turns;
        const double cpuBefore = threadCpuMilliseconds();
        while (!done()) {
            const auto start = std::chrono::steady_clock::now();
            const std::size_t ran = env_.loop().runOnce();
            for (ui::Window* window : ui::Application::shared().windows()) window->layoutIfNeeded();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (ran > 0) turns.longestMs = std::max(turns.longestMs, took.count());
            else std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        turns.cpuMs = threadCpuMilliseconds() - cpuBefore;
        return turns;
    }

private:
    testsupport::ScreenEnvironment env_;
    std::shared_ptr<testsupport::InProcessImServer> server_ = testsupport::InProcessImServer::make();
    std::shared_ptr<svc::ImService> service_;
    std::shared_ptr<ImStartUp> startUp_ = std::make_shared<ImStartUp>();
    std::shared_ptr<Arrivals> arrivals_ = std::make_shared<Arrivals>();
    std::shared_ptr<QMSideViewController> hub_ = std::make_shared<QMSideViewController>();
    std::shared_ptr<ChatViewController> chat_;
};

void report(benchmark::State& state, const Turns& turns, int texts)
{
    state.counters["longest_turn_ms"] = turns.longestMs;
    state.counters["cpu_per_text_ms"] = turns.cpuMs / texts;
}

void BM_BurstIntoOpenChat(benchmark::State& state)
{
    const int texts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto pupil = std::make_unique<Pupil>();
        pupil->signIn();
        pupil->openChat();
        state.ResumeTiming();
        pupil->friendSends(texts);
        const Turns turns = pupil->turnUntil([&] { return pupil->rowsShown() >= static_cast<std::size_t>(texts); });
        report(state, turns, texts);
        state.PauseTiming();
        pupil.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BurstIntoOpenChat)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_BurstAtLogin(benchmark::State& state)
{
    const int texts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto pupil = std::make_unique<Pupil>();
        pupil->friendSends(texts);
        state.ResumeTiming();
        pupil->startSignIn();
        const Turns turns = pupil->turnUntil([&] { return pupil->unreadOnTheHub() >= texts; });
        report(state, turns, texts);
        state.PauseTiming();
        pupil.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BurstAtLogin)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
