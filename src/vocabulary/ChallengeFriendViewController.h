#pragma once

#include "core/MyFriend.h"
#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// The friend picker after a stored game result: the pupil's friends (request 54) as check buttons, and the
// challenge to beat the result sent to the ticked ones (request 55 with the ids in ticking order and the
// result's id). On success it returns to the hub.
class ChallengeFriendViewController : public ui::ViewController,
                                      public RequestManagerDelegate,
                                      public ui::AlertViewDelegate {
public:
    static constexpr int kSuccessAlertTag = 211;
    static constexpr const char* kNoResultHint = "本次成绩没有上传，不能发起挑战";

    // The grid of check buttons: columns, cell size and left margin of this device.
    struct Grid {
        int columns;
        double width, height, left;
        static Grid current();
        ui::Rect frameOf(int index) const;
        // The content height for `count` friends.
        double contentHeight(int count) const;
    };

    ChallengeFriendViewController();
    ~ChallengeFriendViewController() override;

    const std::vector<MyFriend>& friendsArray() const { return friendsArray_; }
    const std::vector<std::string>& selectedArray() const { return selectedArray_; }
    ui::ScrollView& myView() { return view(), *myView_; }
    ui::Button& addChallenge() { return view(), *addChallenge_; }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<ChallengeFriendViewController> self();
    void layoutButtons();
    void buttonAction(ui::Button& button);
    void addChallengeAction();
    void hideHud();

    std::vector<MyFriend> friendsArray_;
    std::vector<std::string> selectedArray_;
    std::shared_ptr<ui::ScrollView> myView_;
    std::shared_ptr<ui::Button> addChallenge_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
