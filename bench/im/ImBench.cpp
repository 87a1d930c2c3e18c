// Two IM services (the application's client: XMPP transport and message store) on a loopback prosody started
// for the run. Per round: 1000 texts from A to B as fast as they go (B must get all, in order: messages per
// second), then 1000 texts one at a time that B answers at once (the round trip A sees, its median), and then,
// paired with it, the same 1000 round trips between two plain XMPP clients (slixmpp, plain_round_trip.py) on
// the same server. Prints one JSON line per round; status 1 when a text was lost or came out of order.
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/ImService.h"
#include "support/TempDir.h"
#include "support/im/ProsodyServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kTexts = 1000;
constexpr auto kPatience = std::chrono::seconds(120);
using Clock = std::chrono::steady_clock;

// Keeps the texts one client receives; B also answers every "ping" text with the same text.
class Receiver : public svc::ImClientListener {
public:
    std::vector<std::string> texts;
    std::weak_ptr<svc::ImService> answerFrom;

    void didReceiveMessage(const svc::ImConversation& conversation, const svc::ImMessage& message) override
    {
        texts.push_back(message.text);
        auto im = answerFrom.lock();
        if (!im || message.text.rfind("ping ", 0) != 0) return;
        svc::ImMessage answer;
        answer.chatter = conversation.chatter;
        answer.bodies = {svc::ImMessageBody::textBody(message.text)};
        im->sendMessage(answer);
    }
};

svc::ImMessage text(const std::string& to, const std::string& words)
{
    svc::ImMessage message;
    message.chatter = to;
    message.bodies = {svc::ImMessageBody::textBody(words)};
    return message;
}

bool runUntil(fnd::RunLoop& loop, const std::function<bool()>& condition)
{
    return loop.runUntil(condition, kPatience);
}

struct Round {
    double messagesPerSecond = 0;
    double medianRoundTripMs = 0;
    int lost = 0;
    bool inOrder = true;
};

Round measure(fnd::RunLoop& loop, svc::ImService& a, Receiver& atA, Receiver& atB, int round)
{
    Round result;
    atB.texts.clear();
    std::vector<std::string> sent;
    const auto began = Clock::now();
    for (int i = 0; i < kTexts; ++i) {
        sent.push_back("burst " + std::to_string(round) + " " + std::to_string(i));
        a.sendMessage(text("bench_b", sent.back()));
    }
    runUntil(loop, [&] { return atB.texts.size() >= sent.size(); });
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    result.messagesPerSecond = static_cast<double>(atB.texts.size()) / seconds;
    result.lost = static_cast<int>(sent.size()) - static_cast<int>(atB.texts.size());
    result.inOrder = std::equal(atB.texts.begin(), atB.texts.end(), sent.begin(), sent.begin() + atB.texts.size());

    std::vector<double> trips;
    for (int i = 0; i < kTexts; ++i) {
        const std::string ping = "ping " + std::to_string(round) + " " + std::to_string(i);
        const auto start = Clock::now();
        a.sendMessage(text("bench_b", ping));
        if (!runUntil(loop, [&] { return !atA.texts.empty() && atA.texts.back() == ping; })) {
            ++result.lost;
            continue;
        }
        trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(trips.begin(), trips.end());
    if (!trips.empty()) result.medianRoundTripMs = trips[trips.size() / 2];
    return result;
}

std::shared_ptr<svc::ImService> signedIn(fnd::RunLoop& loop, testsupport::ProsodyServer& prosody, const std::string& user,
                                         const std::shared_ptr<Receiver>& listener)
{
    auto im = svc::ImService::make(prosody.makeTransport());
    im->addListener(listener);
    bool done = false;
    im->login(user, user + "-bench-Pw", [&](auto info, auto) { done = info.has_value(); });
    if (!runUntil(loop, [&] { return done; })) throw std::runtime_error(user + " could not sign in");
    return im;
}

// The median round trip (ms) of the plain client's round of `kTexts` texts between two accounts of its own on the
// same server; nullopt when it could not run (slixmpp missing) or lost a text. Its settings, passwords included,
// go through a file of the run's private folder read on its standard input, never its command line.
std::optional<double> plainClientMedian(const testsupport::ProsodyServer& prosody, const std::filesystem::path& folder,
                                        int round)
{
    const svc::XmppSettings settings = prosody.settings();
    const auto input = folder / "plain-client.json";
    std::ofstream(input) << nlohmann::json{{"host", settings.host}, {"port", settings.port}, {"domain", settings.domain},
                                           {"caFile", settings.caFile}, {"texts", kTexts}, {"label", std::to_string(round)},
                                           {"a", {{"user", "plain_a"}, {"password", "plain_a-bench-Pw"}}},
                                           {"b", {{"user", "plain_b"}, {"password", "plain_b-bench-Pw"}}}};
    const std::string command = "/usr/bin/python3 '" PARLORA_BENCH_IM_DIR "/plain_round_trip.py' < '" + input.string() + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return std::nullopt;
    std::string printed;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) printed += buffer;
    const int status = ::pclose(out);
    const auto result = nlohmann::json::parse(printed, nullptr, false);
    if (status != 0 || !result.is_object() || result.value("lost", 1) != 0) return std::nullopt;
    return result.value("medianRoundTripMs", 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    TempDir home{"parlora-bench-im"};
    fnd::StorageFolders::setHomeRoot(home.path());
    auto loop = std::make_shared<fnd::RunLoop>();
    fnd::RunLoop::setMain(loop);
    bool whole = true;
    try {
        auto prosody = testsupport::ProsodyServer::start();
        for (const std::string user : {"bench_a", "bench_b", "plain_a", "plain_b"}) prosody->addAccount(user, user + "-bench-Pw");
        auto atA = std::make_shared<Receiver>(), atB = std::make_shared<Receiver>();
        auto a = signedIn(*loop, *prosody, "bench_a", atA);
        auto b = signedIn(*loop, *prosody, "bench_b", atB);
        atB->answerFrom = b;
        for (int round = 0; round < rounds; ++round) {
            const Round result = measure(*loop, *a, *atA, *atB, round);
            whole = whole && result.lost == 0 && result.inOrder;
            nlohmann::json line{{"texts", kTexts}, {"lost", result.lost}, {"inOrder", result.inOrder},
                                {"messagesPerSecond", result.messagesPerSecond},
                                {"medianRoundTripMs", result.medianRoundTripMs}};
            if (const auto plain = plainClientMedian(*prosody, home.path(), round)) {
                line["plainMedianRoundTripMs"] = *plain;
                line["ratioToPlain"] = *plain > 0 ? result.medianRoundTripMs / *plain : 0.0;
            }
            std::cout << line.dump() << std::endl;
        }
        a.reset();
        b.reset();
    } catch (const std::exception& error) {
        std::cerr << "bench_im: " << error.what() << "\n";
        whole = false;
    }
    fnd::RunLoop::setMain(nullptr);
    fnd::StorageFolders::setHomeRoot({});
    return whole ? 0 : 1;
}
