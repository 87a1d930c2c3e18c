#pragma once

#include "messaging/chat/ChatBubbleBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <nlohmann/json_fwd.hpp>

// A challenge message as a card (241 × 191 on a phone, larger on a tablet): the two pupils with head pictures
// and names, the word list, and by the payload's result the buttons "开始挑战" and "拒绝挑战" (-2), the word
// "已拒绝" (-3, 3) or both scores with the winner's mark and "已完成" (anything else). Each `setModel` rebuilds
// the card from the message's own "pk"; the buttons raise their events, the card changes nothing.
class ChatChallengeBubbleView : public ChatBubbleBaseView {
public:
    static constexpr double kPanelLeft = 8;
    // The card's size on the current device.
    static ui::Size cardSize();

    ChatChallengeBubbleView();

    void setModel(std::shared_ptr<MessageModel> model) override;
    static double heightForBubbleWithObject(const MessageModel&) { return cardSize().height; }
    ui::Size sizeThatFits(ui::Size) const override { return cardSize(); }

    ui::View& backGroundView() { return *backGroundView_; }
    ui::Label& titleLabel() { return *titleLabel_; }
    ui::Button& beginChallengeButton() { return *beginChallengeButton_; }
    ui::Button& refuseChallengeButton() { return *refuseChallengeButton_; }
    ui::Label& refusedLable() { return *refusedLable_; }
    ui::ImageView& middleImageView() { return *middleImageView_; }
    ui::ImageView& leftWinImageView() { return *leftWinImageView_; }
    ui::ImageView& rightWinImageView() { return *rightWinImageView_; }
    ui::Label& initiatorScorelabel() { return *initiatorScorelabel_; }
    ui::Label& challengerScoreLabel() { return *challengerScoreLabel_; }

    void beginChallengeAction();
    void refuseChallengeAction();
    void checkInChallengeAction();

private:
    struct Names {
        std::string sender, receiver, shownSender, shownReceiver;
    };
    void build();
    std::shared_ptr<ui::Label> addLabel(const char* name, ui::Rect frame, ui::Font font, ui::Color colour);
    std::shared_ptr<ui::ImageView> addHead(const char* name, double x);
    std::shared_ptr<ui::Button> addButton(const char* title, const char* colour, double x, void (ChatChallengeBubbleView::*action)());
    void fill(const nlohmann::json& payload);
    // The white panel from `left`, at the card's panel size.
    void panelAt(double left);
    void showWaiting();
    void showRefused(const Names& names, bool byThePupil);
    void showFinished(const nlohmann::json& payload, const Names& names, std::int64_t result);

    std::shared_ptr<ui::View> backGroundView_;
    std::shared_ptr<ui::Label> titleLabel_, challengeNameLabel_, initiatorNameLabel_, challengerNameLabel_;
    std::shared_ptr<ui::Label> refusedLable_, challengerScoreLabel_, initiatorScorelabel_;
    std::shared_ptr<ui::ImageView> initiatorHeadImageView_, challengerHeadImageView_, middleImageView_;
    std::shared_ptr<ui::ImageView> leftWinImageView_, rightWinImageView_;
    std::shared_ptr<ui::Button> beginChallengeButton_, refuseChallengeButton_;
};
