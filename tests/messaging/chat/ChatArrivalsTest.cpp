// Texts arriving in the open chat while it reloads in full (coming back to the application, loading earlier
// messages, a reconnect), in every order of the chat's queue and the main loop: what the chat shows is what the
// store holds, in order, each message once.

#include "messaging/chat/ChatScreenFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/KitNotifications.h"

#include <atomic>
#include <deque>
#include <future>
#include <thread>

namespace chattest {
namespace {

// A stop on the chat's queue: the jobs asked after it wait until it is freed.
struct QueueGate {
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
    std::atomic<bool> reached{false};
};

struct Script {
    const char* steps;
    int history; // texts of Lucy stored before the chat opens, besides "hello"
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.steps << " after " << script.history; }

class ChatArrivalsTest : public ChatScreenTest, public testing::WithParamInterface<Script> {
protected:
    ~ChatArrivalsTest() override
    {
        while (!gates.empty()) free();
    }

    // Runs the steps of a script:
    //   h  a stop at the end of the chat's queue
    //   f  frees the oldest stop and waits until the queue has run up to the next one (or everything), while the
    //      main loop does not turn: what the queue made waits there
    //   a  a text from Lucy is stored (the main loop turns until it is)
    //   r  the application becomes active again (the chat rebuilds its rows)
    //   e  earlier messages are loaded (a pull)
    //   o  the offline messages have all come (after a reconnect)
    void run(const std::string& script)
    {
        for (const char step : script) {
            switch (step) {
            case 'h': hold(); break;
            case 'f': free(); break;
            case 'a': lucySays("A" + std::to_string(++arrived)); break;
            case 'r': fnd::NotificationCenter::defaultCenter().post(ui::notifications::kApplicationDidBecomeActive); break;
            case 'e': chat->loadMoreMessages(); break;
            case 'o': chat->didFinishedReceiveOfflineMessages(); break;
            default: break;
            }
        }
        while (!gates.empty()) free();
        settle();
    }
    void hold()
    {
        auto gate = std::make_shared<QueueGate>();
        chat->messageQueue().addOperation([gate] {
            gate->reached = true;
            gate->open.wait();
        });
        gates.push_back(gate);
    }
    void free()
    {
        gates.front()->opened.set_value();
        gates.pop_front();
        if (gates.empty())
            chat->messageQueue().waitUntilAllOperationsAreFinished();
        else
            while (!gates.front()->reached) std::this_thread::yield();
    }

    static std::vector<std::string> texts(const std::vector<svc::ImMessage>& messages)
    {
        std::vector<std::string> out;
        for (const auto& message : messages) out.push_back(message.text);
        return out;
    }
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const auto& text : shape())
            if (text != "T") out.push_back(text);
        return out;
    }

    std::deque<std::shared_ptr<QueueGate>> gates;
    int arrived = 0;
};

TEST_P(ChatArrivalsTest, WhatArrivesWhileTheChatReloadsIsShownOnceInTheStoresOrder)
{
    for (int i = 1; i <= GetParam().history; ++i) lucySays("m" + std::to_string(i));
    lucySays("hello");
    open(kLucy, 2);
    run(GetParam().steps);

    // The chat holds the newest window and what came after it; a pull or a reconnect widened the window to the
    // whole of this short history.
    const auto stored = texts(lily->loadAllMessages(lily->conversationForChatter(kLucy, false)));
    const std::string steps = GetParam().steps;
    const bool widened = steps.find_first_of("eo") != std::string::npos;
    const std::size_t held = widened ? stored.size() : std::min(stored.size(), std::size_t(20) + arrived);
    const std::vector<std::string> expected(stored.end() - static_cast<std::ptrdiff_t>(held), stored.end());
    EXPECT_EQ(shownTexts(), expected);
    EXPECT_EQ(texts(chat->messages()), expected);
    EXPECT_EQ(chat->tableView().numberOfRows(0), static_cast<int>(chat->dataSource().size()));
}

INSTANTIATE_TEST_SUITE_P(Orders, ChatArrivalsTest,
                         testing::Values(Script{"a", 0},
                                         Script{"ara", 0},          // a rebuild between two texts
                                         Script{"hraf", 0},         // the rebuild asked before the text is formatted
                                         Script{"haraf", 0},        // the text's rows wait while the rebuild is made
                                         Script{"hahraff", 0},      // the text's take posted before the rebuild is asked
                                         Script{"hahraffa", 0},     // and a third text after
                                         Script{"haharhaafff", 0},  // two rebuilds with texts between
                                         Script{"hahearff", 0},     // earlier messages loaded while a take waits
                                         Script{"heaf", 0},         // the window read after the text was stored
                                         Script{"hoaf", 0},         // a reconnect reading the store after the text
                                         Script{"hahoaff", 0},      // a reconnect while a take waits
                                         Script{"aea", 25},         // loading earlier between texts
                                         Script{"heraf", 25},       // a rebuild asked while an earlier window comes
                                         Script{"hreaf", 25},       // a rebuild before the window
                                         Script{"haheharafff", 25}, // all of it
                                         Script{"hahrafhoaff", 25}));

} // namespace
} // namespace chattest
