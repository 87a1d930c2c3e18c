#pragma once

#include "messaging/NoticeRecord.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

class ChatTitleBar;

// One stored challenge shown as refused (`isRefuse`) or with its result: the word list, both pupils with
// their head pictures and names, and for a result both scores and the winner's mark. Filled anew each time
// it appears from the record (the payload of a stored challenge: "fromName", "toName", "bookName",
// "fromScore", "toScore", "result", ...); it changes nothing.
class RefuseChallengeViewController : public ui::ViewController {
public:
    RefuseChallengeViewController();

    bool isRefuse() const { return isRefuse_; }
    void setIsRefuse(bool refuse) { isRefuse_ = refuse; }
    const NoticeRecord& entity() const { return entity_; }
    void setEntity(NoticeRecord entity) { entity_ = std::move(entity); }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void fill();
    void markWinner();
    std::shared_ptr<ui::Label> addLabel(const char* name, ui::Rect frame, ui::Font font, ui::Color colour);
    std::shared_ptr<ui::ImageView> addImage(const char* name, ui::Rect frame);
    void backAction();

    bool isRefuse_ = false;
    NoticeRecord entity_;
    std::shared_ptr<ChatTitleBar> titleBar_;
    std::shared_ptr<ui::Label> challengeNameLable_, leftChallengerNameLable_, rightChallengerNameLable_;
    std::shared_ptr<ui::Label> leftScoreLable_, rightScoreLable_;
    std::shared_ptr<ui::ImageView> leftChallengerImageView_, rightChallengerImageView_, middleImageView_;
    std::shared_ptr<ui::ImageView> leftWinImageView_, rightWinImageView_;
    std::shared_ptr<ui::Button> challengeResultButton_;
};
