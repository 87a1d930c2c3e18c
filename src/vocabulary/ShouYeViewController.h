#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/SelectionViewDelegate.h"
#include "vocabulary/HubChallenges.h"
#include "vocabulary/WordHubScreen.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The vocabulary hub: the pupil's word-game progress and head picture, the word-list choice, and the doors to
// a study round (study start screen), a game round (game start screen), the leaderboards and the word
// notebook. While friends' challenges are pending it shows the challenge face, whose buttons accept ("应战",
// request 46 and a round answering the challenge) or decline ("免战", request 57) the chosen one. Guests get
// an alert that offers the registration form instead. Leaving through its back button ends the word-round
// state.
class ShouYeViewController : public WordHubScreen,
                             public RequestManagerDelegate,
                             public SelectionViewDelegate,
                             public ui::AlertViewDelegate {
public:
    enum AlertTag { kWordListsAlertTag = 209, kGuestAlertTag = 217 };
    // The control disabled for guests beside the four buttons: the leaderboard button.
    static constexpr int kGuestLockedTag = 1001;
    static constexpr const char* kPageName = "TwoMinutes";
    static constexpr const char* kPostBookNameKey = "postBookName";
    static constexpr const char* kNoListTitle = "请选择适合你的词表";

    ShouYeViewController();
    ~ShouYeViewController() override;

    // The id of the challenge to show first (a challenge notice's "demandId").
    void setChanllengeID(std::string challengeId) { chanllengeID_ = std::move(challengeId); }
    const std::string& chanllengeID() const { return chanllengeID_; }
    const std::optional<std::vector<std::string>>& wordLists() const { return wordLists_; }
    const HubChallenges& challenges() const { return challenges_; }
    // The head picture's address for the signed-in pupil.
    static std::string headPictureUrl(const std::string& userId);

    ui::Button& selectedBook() { return view(), *selectedBook_; }
    ui::Button& studyButton() { return view(), *studyButton_; }
    ui::Button& gameButton() { return view(), *gameButton_; }
    ui::Button& myNotepad() { return view(), *myNotepad_; }
    ui::ImageView& myHeadImg() { return view(), *myHeadImg_; }
    // The notebook's red dot, present while the notebook holds words.
    ui::View* notepadDot() const { return notepadDot_.get(); }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void didSelectItem(const std::string& text, int index) override;
    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ShouYeViewController> self();
    void connect(ui::Button& button, void (ShouYeViewController::*action)());
    void lockForGuest();
    void loadHeadPicture();
    void showProgress(const nlohmann::json& info);
    void showNotepadDot(bool shown);
    void initNormal();
    void initChallenge();
    bool isChallengeMode() const;
    // The two steps both start buttons take first.
    void prepareStart();

    void selectBook();
    void startStudyAction();
    void startGameAction();
    void bangDanAction();
    void myBookAction();
    void backAction();
    void registerGuest();

    std::optional<std::vector<std::string>> wordLists_;
    HubChallenges challenges_;
    std::string chanllengeID_;
    std::shared_ptr<ui::Button> selectedBook_, studyButton_, gameButton_, myNotepad_, bangDan_;
    std::shared_ptr<ui::Label> myBestScore_, otherBestScore_, myWordCount_, myExerciseWordCount_, myExerciseScore_;
    std::shared_ptr<ui::ImageView> myHeadImg_;
    std::shared_ptr<ui::View> notepadDot_;
};
