#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "messaging/BFBaseViewController.h"
#include "messaging/NetworkConnectedDelegate.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class FlowerResultView;
namespace ui {
class ImageView;
class Label;
} // namespace ui

// A friend's page: the profile the school gives (request 60) with head picture, school, class, practice time
// and counts, flowers (request 65) with a result overlay, and the chat with that person (back to it when the
// page was opened from it). Every appearance reloads the profile; a failed load lays the offline view below
// the title bar.
class PersonalViewController : public BFBaseViewController,
                               public RequestManagerDelegate,
                               public NetworkConnectedDelegate {
public:
    PersonalViewController();
    ~PersonalViewController() override;

    // The person's IM user name ("DOMAIN_USERID") and display name; set before the push.
    void setUserId(std::string userId) { userId_ = std::move(userId); }
    const std::string& userId() const { return userId_; }
    void setUserName(std::string userName) { userName_ = std::move(userName); }
    const std::string& userName() const { return userName_; }
    // Whether the page was opened from that person's chat.
    void setIsComeFromeChat(bool fromChat) { isComeFromeChat_ = fromChat; }
    bool isComeFromeChat() const { return isComeFromeChat_; }

    void sendFlowerAction();
    void beginChatAction();
    void dismissAlertView();
    void backAction();
    // Now in whole seconds since 1970, on the application clock.
    static std::int64_t getCurrentTime();

    // The profile's labels by the reply key they show ("domainName", "title", "time", "attention", "fans",
    // "awards", "flowers", "medals", "voices"), and the name.
    ui::Label& profileLabel(const std::string& key);
    ui::Label& userNameLable() { return view(), *userNameLable_; }
    ui::ImageView& headImageView() { return view(), *headImageView_; }
    FlowerResultView& flowerView() { return view(), *flowerView_; }

    void reloadButtonClicked() override;
    void didConnectionStateChanged() override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<PersonalViewController> self();
    void loadProfile();
    void showProfile(const nlohmann::json& reply);
    std::shared_ptr<ui::Label> addLabel(ui::Rect frame, const std::string& name, double size, ui::Color color);

    std::string userId_, userName_;
    bool isComeFromeChat_ = false;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> userNameLable_;
    std::map<std::string, std::shared_ptr<ui::Label>> profileLabels_;
    std::shared_ptr<FlowerResultView> flowerView_;
};
