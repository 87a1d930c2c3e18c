#pragma once

// The fixture of the IM service's contract (ImContract.h) and of transport tests built on it: clients of one
// test server on a loop with a virtual clock.

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/services/ImService.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "support/im/ImTestServer.h"
#include "support/im/RecordingImListener.h"

#include <gtest/gtest.h>

#include <thread>

namespace imcontract {

using svc::ImBodyType;
using svc::ImDeliveryState;
using svc::ImDownloadState;
using svc::ImFollowState;
using svc::ImMessage;
using svc::ImMessageBody;
using testsupport::ImTestServer;
using testsupport::RecordingImListener;

struct ServerKind {
    std::string name;
    std::function<std::shared_ptr<ImTestServer>()> make;
};

inline void PrintTo(const ServerKind& kind, std::ostream* out) { *out << kind.name; }

struct Client {
    std::shared_ptr<svc::ImService> im;
    std::shared_ptr<RecordingImListener> heard = std::make_shared<RecordingImListener>();
};

inline ImMessage draft(const std::string& to, ImMessageBody body, nlohmann::json ext = nullptr)
{
    ImMessage message;
    message.chatter = to;
    message.bodies = {std::move(body)};
    message.ext = std::move(ext);
    return message;
}

inline ImMessage text(const std::string& to, const std::string& words, nlohmann::json ext = nullptr)
{
    return draft(to, ImMessageBody::textBody(words), std::move(ext));
}

inline std::vector<std::string> texts(const std::vector<ImMessage>& messages)
{
    std::vector<std::string> all;
    for (const auto& message : messages) all.push_back(message.text);
    return all;
}

class ImContractTest : public ::testing::TestWithParam<ServerKind> {
protected:
    ImContractTest()
    {
        fnd::StorageFolders::setHomeRoot(home.path());
        fnd::RunLoop::setMain(loop);
        for (const auto& [user, password] : accounts) server->addAccount(user, password);
    }
    ~ImContractTest() override
    {
        fnd::RunLoop::setMain(nullptr);
        fnd::StorageFolders::setHomeRoot({});
    }

    Client client()
    {
        Client made{svc::ImService::make(server->makeTransport())};
        made.im->addListener(made.heard);
        return made;
    }
    // A client signed in as `user` with the right password.
    Client signedIn(const std::string& user)
    {
        Client made = client();
        EXPECT_FALSE(login(made, user, accounts.at(user)));
        return made;
    }
    std::optional<svc::ImError> login(Client& who, const std::string& user, const std::string& password)
    {
        std::optional<std::optional<svc::ImError>> result;
        who.im->login(user, password, [&](std::optional<svc::ImLoginInfo> info, std::optional<svc::ImError> error) {
            EXPECT_EQ(info.has_value(), !error.has_value());
            EXPECT_EQ(info.value_or(svc::ImLoginInfo{user}).userName, user);
            result = error;
        });
        EXPECT_TRUE(settleUntil([&] { return result.has_value(); })) << "the login never finished";
        return result.value_or(svc::ImError{"never finished"});
    }
    // Runs what is posted, and what that posts, without moving the clock (a real server: until it is quiet).
    void settle() { server->settle(*loop); }
    // `asker` asks `answerer` for friendship, which is accepted: both are friends once this returns.
    void befriend(Client& asker, Client& answerer)
    {
        asker.im->addBuddy(answerer.im->loginUserName(), "Lucy|" + asker.im->loginUserName(), nullptr);
        settle();
        answerer.im->acceptBuddyRequest(asker.im->loginUserName(), nullptr);
        settle();
    }
    // Settles until `done` holds, at most for the tests' patience: on a loaded machine a real server may pass a
    // message on after the clients have gone quiet, and a login may take many seconds.
    template <typename Done>
    bool settleUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        for (settle(); !done() && std::chrono::steady_clock::now() < deadline;) settle();
        return done();
    }
    // Lets what is under way arrive first (a real server stamps arrivals), moves the clock (attachments move
    // in steps on it), then settles.
    void advance(double seconds)
    {
        settle();
        loop->advance(fnd::seconds(seconds));
        settle();
    }
    std::filesystem::path picture(const std::string& bytes)
    {
        const auto file = home.path() / "outside" / "photo.jpg";
        testsupport::writeFile(file, bytes);
        return file;
    }

    const std::map<std::string, std::string> accounts = {
        {"school_1", "lucy-im-5x"}, {"school_2", "tom-im-9q"}, {"school_notice", "notice-im-3k"}};
    TempDir home;
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>(clock);
    std::shared_ptr<ImTestServer> server = GetParam().make();
};

} // namespace imcontract
