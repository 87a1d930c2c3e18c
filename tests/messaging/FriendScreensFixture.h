#pragma once
// The people screens against the in-process IM server and the fake school server with the friends site:
// two pupils of one school (Lily "demo" 1001 and Tom 1003) with IM clients of their own; a test acts as one
// of them at a time (the shared IM client, the account and the notice lists follow).

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "messaging/AccountDefaults.h"
#include "messaging/ApplyFriendViewController.h"
#include "messaging/MessagingScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "messaging/NoticeRouter.h"
#include "messaging/SqliteNoticeStore.h"
#include "platform/net/Reachability.h"
#include "platform/services/ImService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "schoolserver/FriendsSite.h"
#include "support/ScreenTest.h"
#include "support/im/InProcessImServer.h"

#include <fstream>

namespace friendstest {

using nlohmann::json;

// Routes the friend requests an IM client hears into the request list, as the IM start-up does.
class RequestRouting : public svc::ImClientListener {
public:
    void didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>& message) override
    {
        NoticeRouter::routeFriendRequest(userName, message);
    }
};

struct Pupil {
    std::string imUser, userName, password;
    std::int64_t userId;
    std::shared_ptr<svc::ImService> im;
};

class FriendScreensFixture : public testsupport::ScreenTest {
protected:
    FriendScreensFixture()
    {
        writeSiteData();
        site = schoolserver::FriendsSite::install(server(), data, {});
        net::Reachability::setFixedAnswer(true);
        SqliteNoticeStore::setUp();
        for (Pupil* pupil : {&lily, &tom, &lucy}) {
            imServer->addAccount(pupil->imUser, pupil->imUser + "-im");
            pupil->im = svc::ImService::make(imServer->makeTransport());
            pupil->im->addListener(routing);
        }
        actAs(lily);
    }
    ~FriendScreensFixture() override
    {
        // As the application lets go at its end: screens still registered for request outcomes (a chat left on
        // screen) go now, while the IM client their teardown talks to is still there.
        RequestManager::releaseInstance();
        MessagingScreens::releaseNoticeLists();
        NoticeStore::setShared(nullptr);
        svc::ImClient::setShared(nullptr);
        net::Reachability::setFixedAnswer(std::nullopt);
    }

    // The pupil's IM client becomes the shared one (signed in now unless it is), the account theirs and the
    // request list theirs.
    void actAs(Pupil& pupil)
    {
        svc::ImClient::setShared(pupil.im);
        if (!pupil.im->isLoggedIn()) {
            pupil.im->login(pupil.imUser, pupil.imUser + "-im", nullptr);
            settle();
        }
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.domainId = "parlora";
        info.userName = pupil.userName;
        info.passWord = pupil.password;
        info.userId = pupil.userId;
        info.schoolUrl = server().baseUrl();
        MessagingScreens::clearNoticeLists();
        MessagingScreens::reloadNoticeLists();
    }
    void settle() { driver().settle(); }
    bool waitFor(const std::function<bool()>& condition) { return driver().runUntil(condition); }

    // The parameters the friends site kept for a write action, one list per request.
    std::vector<json> kept(const std::string& action)
    {
        std::vector<json> lines;
        std::ifstream in(data / "received" / "friends" / (action + ".jsonl"));
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    // Makes the school answer `action` with HTTP 500 until `restore` is called.
    void failAction(const std::string& action)
    {
        saved[action] = server().handler(action);
        server().setReply(action, {500, "down"});
    }
    void restore(const std::string& action) { server().setHandler(action, saved.at(action)); }

    std::vector<std::string> labelsOf(ui::View& root)
    {
        std::vector<std::string> texts;
        std::function<void(ui::View&)> walk = [&](ui::View& view) {
            if (auto* label = dynamic_cast<ui::Label*>(&view); label && !view.isHidden() && !label->text().empty())
                texts.push_back(label->text());
            for (const auto& child : view.subviews())
                if (!child->isHidden()) walk(*child);
        };
        walk(root);
        return texts;
    }
    bool shows(ui::View& root, const std::string& text)
    {
        const auto texts = labelsOf(root);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    bool hinted(const std::string& text)
    {
        const auto& hints = driver().hints();
        return std::find(hints.begin(), hints.end(), text) != hints.end();
    }

    Pupil lily{"parlora_1001", "demo", "Lily2026", 1001, nullptr};
    Pupil tom{"parlora_1003", "tom", "Tom2026", 1003, nullptr};
    Pupil lucy{"parlora_1002", "lucy", "Lucy2026", 1002, nullptr};
    std::shared_ptr<testsupport::InProcessImServer> imServer = testsupport::InProcessImServer::make();
    std::shared_ptr<RequestRouting> routing = std::make_shared<RequestRouting>();
    std::filesystem::path data = home() / "school";
    std::shared_ptr<schoolserver::FriendsSite> site;
    std::map<std::string, schoolserver::SchoolServer::Handler> saved;

private:
    void writeSiteData()
    {
        std::filesystem::create_directories(data);
        json accounts = {{"accounts", json::array()}};
        for (const Pupil* pupil : {&lily, &tom, &lucy})
            accounts["accounts"].push_back({{"domainId", "parlora"},
                                            {"userName", pupil->userName},
                                            {"password", pupil->password},
                                            {"reply", "{'result':0,'userId':" + std::to_string(pupil->userId) + "}"}});
        std::ofstream(data / "accounts.json") << accounts.dump();
        json people = json::array();
        for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{{1001, "Lily"}, {1002, "Lucy"}, {1003, "Tom"}})
            people.push_back({{"userId", "parlora_" + std::to_string(id)},
                              {"realname", name},
                              {"alias", name},
                              {"headUrl", "${base}/heads/parlora/" + std::to_string(id) + ".jpg"},
                              {"sex", "1"},
                              {"class", "301"},
                              {"profile", {{"domainName", "Parlora"}, {"title", "三年级一班"}, {"time", "90分钟"},
                                           {"attention", 1}, {"fans", "2"}, {"awards", 3}, {"flowers", 4},
                                           {"medals", 5}, {"voices", 6}}}});
        std::ofstream(data / "friends.json")
            << json({{"people", people}, {"teachers", json::object()}, {"friends", json::array({json::array({"parlora_1001", "parlora_1002"})})}}).dump();
    }
};

} // namespace friendstest
