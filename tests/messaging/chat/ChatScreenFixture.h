#pragma once

// The chat screen between the demo pupil "parlora_1001" (signed in on the screen's side) and Lucy
// "parlora_1002" (a second client of the same in-process IM server), friends, with "parlora_system" as the
// notice sender, the fake school server and a scripted notice store.

#include "core/request/RequestManager.h"
#include "messaging/ChatViewController.h"
#include "messaging/NoticeStore.h"
#include "messaging/chat/ChatRowCell.h"
#include "messaging/chat/ChatTestAccount.h"
#include "platform/services/ImService.h"
#include "support/RecordingNoticeStore.h"
#include "support/ScreenTest.h"
#include "support/im/InProcessImServer.h"

namespace chattest {

class ChatScreenTest : public testsupport::ScreenTest {
protected:
    ChatScreenTest()
    {
        for (const char* user : {kMe, kLucy, kSystem}) imServer->addAccount(user, std::string(user) + "-pw");
        useNoticeSender(kSystem);
        setAccountName(kAccount);
        DataSource::sharedDataSource()->appInfo()->schoolUrl = server().baseUrl();
        NoticeStore::setShared(notices);
        lily = signIn(kMe);
        lucy = signIn(kLucy);
        svc::ImClient::setShared(lily);
        befriend();
    }
    ~ChatScreenTest() override
    {
        // A chat still on screen is still the request manager's delegate; it must go with the test, not at exit.
        if (chat) RequestManager::sharedRequestManager()->removeDelegate(chat);
        chat.reset();
        svc::ImClient::setShared(nullptr);
        NoticeStore::setShared(nullptr);
    }

    std::shared_ptr<svc::ImService> signIn(const std::string& user)
    {
        auto client = svc::ImService::make(imServer->makeTransport());
        bool done = false;
        client->login(user, user + "-pw", [&](auto, auto) { done = true; });
        EXPECT_TRUE(driver().runUntil([&] { return done; }));
        return client;
    }
    void befriend()
    {
        imServer->requestBuddy(kMe, kLucy, "");
        imServer->acceptBuddy(kLucy, kMe);
        bool fetched = false;
        lily->fetchBuddyList([&](auto, auto) { fetched = true; });
        ASSERT_TRUE(driver().runUntil([&] { return fetched; }));
    }
    void settle() { driver().runUntil([&] { return false; }, 0.1); }
    // A message of the notice sender to the pupil.
    void noticeSays(const std::string& text, nlohmann::json ext)
    {
        auto message = messageFrom(kSystem, svc::ImMessageBody::textBody(text), std::move(ext), "");
        message.chatter = kMe;
        imServer->sendAs(kSystem, message);
    }

    // Lucy sends a text to the pupil; it is stored on the pupil's side once this returns.
    void lucySays(const std::string& text, nlohmann::json ext = nullptr)
    {
        auto draft = messageFrom(kLucy, svc::ImMessageBody::textBody(text), std::move(ext), "");
        draft.chatter = kMe;
        lucy->sendMessage(draft);
        const auto before = storedCount(kLucy);
        ASSERT_TRUE(driver().runUntil([&] { return storedCount(kLucy) > before; }));
    }
    std::size_t storedCount(const std::string& chatter)
    {
        return lily->loadAllMessages(lily->conversationForChatter(chatter, false)).size();
    }

    // Opens the chat with `chatter` in a navigation container and waits for its first window.
    void open(const std::string& chatter = kLucy, std::size_t rows = 1)
    {
        if (chat) RequestManager::sharedRequestManager()->removeDelegate(chat); // the screen it replaces
        chat = std::make_shared<ChatViewController>(chatter, false);
        chat->setTitle("Lucy");
        navigation = driver().showInNavigation(chat);
        ASSERT_TRUE(driver().runUntil([&] { return chat->dataSource().size() >= rows; })) << chat->dataSource().size();
        settle();
        driver().settle();
    }
    // "T" for a time row, else the row's text content (or "#type").
    std::vector<std::string> shape() const
    {
        std::vector<std::string> out;
        for (const auto& row : chat->dataSource()) {
            if (std::holds_alternative<std::string>(row)) {
                out.push_back("T");
                continue;
            }
            const auto& model = std::get<1>(row);
            out.push_back(model->type == 1 ? model->content : "#" + std::to_string(model->type));
        }
        return out;
    }
    std::shared_ptr<MessageModel> lastModel() const
    {
        for (auto it = chat->dataSource().rbegin(); it != chat->dataSource().rend(); ++it)
            if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&*it)) return *model;
        return nullptr;
    }
    ChatRowCell* cellOf(const std::shared_ptr<MessageModel>& model)
    {
        for (std::size_t i = 0; i < chat->dataSource().size(); ++i)
            if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&chat->dataSource()[i]); m && *m == model) {
                chat->tableView().scrollToRow({0, static_cast<int>(i)}, ui::TableViewScrollPosition::Middle, false);
                driver().settle();
                return dynamic_cast<ChatRowCell*>(chat->tableView().cellForRow({0, static_cast<int>(i)}));
            }
        return nullptr;
    }

    std::shared_ptr<testsupport::InProcessImServer> imServer = testsupport::InProcessImServer::make();
    std::shared_ptr<testsupport::RecordingNoticeStore> notices = std::make_shared<testsupport::RecordingNoticeStore>();
    std::shared_ptr<svc::ImService> lily, lucy;
    std::shared_ptr<ChatViewController> chat;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace chattest
