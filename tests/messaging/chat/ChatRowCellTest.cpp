// Chat rows and bubbles: identifiers, backgrounds, row heights, the delivery state beside own bubbles, and
// the challenge card by its payload.

#include "messaging/chat/ChatChallengeBubbleView.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "messaging/chat/ChatRowCell.h"
#include "messaging/chat/ChatTestAccount.h"
#include "messaging/chat/ChatTextBubbleView.h"
#include "messaging/chat/MessageModelManager.h"
#include "support/ScreenTest.h"

namespace chattest {
namespace chat_row_cell_test {

using svc::ImMessageBody;

// Catches the events a row raises.
class EventCatcher : public ui::View {
public:
    // Does not call the base method, so an event that reaches the catcher stops here.
    void routerEvent(const std::string& name, const ui::UserInfo& info) override { events.push_back({name, info}); }
    // Kept in order of arrival, which lets tests read them by index. The info values need
    // std::any_cast with the exact type the sender stored.
    std::vector<std::pair<std::string, ui::UserInfo>> events;
};

// Sets up the signed-in client, the notice sender and the account name that models, rows and cards
// are judged against. model builds a message model through the manager, and row turns it into a
// laid-out cell whose events climb to the catcher.
class ChatRowCellTest : public testsupport::ScreenTest {
protected:
    ChatRowCellTest()
    {
        // The client is process-wide state. The member im is already constructed when this body
        // runs, and the destructor clears the shared client so that it does not leak into later
        // tests.
        svc::ImClient::setShared(im);
        useNoticeSender(kSystem);
        // Challenge cards compare the names in the payload with this one to decide whether a side
        // is shown as 你.
        setAccountName(kAccount);
    }
    ~ChatRowCellTest() override { svc::ImClient::setShared(nullptr); }

    // The default ext is JSON null, meaning a message without a payload.
    std::shared_ptr<MessageModel> model(const std::string& from, ImMessageBody body, nlohmann::json ext = nullptr)
    {
        return MessageModelManager::modelWithMessage(messageFrom(from, std::move(body), std::move(ext)));
    }
    // A row for the model inside a catcher, laid out 320 points wide.
    std::shared_ptr<ChatRowCell> row(const std::shared_ptr<MessageModel>& m)
    {
        // Identifier and height come from the same static functions the tests check separately, so
        // a row here has the shape they predict for its model.
        auto cell = std::make_shared<ChatRowCell>(*m, ChatRowBaseCell::cellIdentifierForMessageModel(*m));
        cell->setFrame({0, 0, 320, ChatRowCell::heightForMessageModel(*m)});
        // The cell needs the catcher as its superview before anything is tapped, otherwise its
        // events would have nowhere to go.
        catcher->addSubview(cell);
        cell->setMessageModel(m);
        cell->layoutSubviews();
        return cell;
    }

    std::shared_ptr<SignedInImClient> im = std::make_shared<SignedInImClient>();
    // Shared by the rows of one test, so events from several rows land in one list.
    std::shared_ptr<EventCatcher> catcher = std::make_shared<EventCatcher>();
};

TEST_F(ChatRowCellTest, IdentifiersAndBackgroundsFollowSideKindSexAndChallenge)
{
    // Lucy is cached with "2" and gets the girl's bubble, while parlora_1003, not cached here,
    // gets the boy's.
    cacheFriend(kLucy, fnd::ArchiveValue("2"));
    ImMessageBody odd = ImMessageBody::textBody("");
    // A value cast past the kinds used below, to reach the fallbacks: an identifier without a kind
    // and no bubble of its own.
    odd.type = static_cast<svc::ImBodyType>(7);
    struct Case {
        const char* what;
        std::shared_ptr<MessageModel> model;
        std::string identifier, background;
        double leftCap, rowHeight;
    };
    // An identifier is MessageCell, then the side, the kind and "pk" for a challenge. A challenge
    // with result 3 stands on the pupil's own side although the notice sender sent it. The
    // challenge height 207 is the card's 191 plus 16. The last two entries are also read by
    // position after the loop, so their places matter.
    const std::vector<Case> cases = {
        {"friend's voice", model(kLucy, ImMessageBody::voiceBody("/v.amr", 3, "v")), "MessageCellReceiverAudio",
         "chat_receiver_girl_bg.png", 32, 58},
        {"own text", model(kMe, ImMessageBody::textBody("hi")), "MessageCellSenderText", "chat_sender_bg.png", 7, 58},
        {"boy's location", model("parlora_1003", ImMessageBody::locationBody("Street", 1, 2)), "MessageCellReceiverLocation",
         "chat_receiver_boy_bg.png", 32, 126},
        {"challenge refused by the pupil", model(kSystem, ImMessageBody::textBody("pk"), challengeExt(3)),
         "MessageCellSenderTextpk", "chat_sender_bg.png", 7, 207},
        {"challenge waiting", model(kSystem, ImMessageBody::textBody("pk"), challengeExt(-2)), "MessageCellReceiverTextpk",
         "chat_receiver_boy_bg.png", 32, 207},
        {"unknown kind", model(kLucy, odd), "MessageCellReceiver", "chat_receiver_girl_bg.png", 32, 58},
        {"unknown kind as challenge", model(kSystem, odd, challengeExt(-2)), "MessageCellReceiverpk", "chat_receiver_boy_bg.png",
         32, 207},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChatRowBaseCell::cellIdentifierForMessageModel(*c.model), c.identifier);
        const auto [picture, cap] = ChatBubbleBaseView::backgroundFor(*c.model);
        EXPECT_EQ(picture, c.background);
        EXPECT_EQ(cap, c.leftCap);
        EXPECT_EQ(ChatRowCell::heightForMessageModel(*c.model), c.rowHeight);
    }
    // A challenge gets its card even when the body kind is unknown. The same kind without a
    // challenge has no bubble, yet its row is still 58 high.
    EXPECT_EQ(ChatRowCell::bubbleViewForMessageModel(*cases.back().model) != nullptr, true);
    EXPECT_EQ(ChatRowCell::bubbleViewForMessageModel(*cases[5].model), nullptr);
}

TEST_F(ChatRowCellTest, RowHeightsCutTheBubbleHeightToAWholeNumber)
{
    // A bubble under 50 gives the fixed height 58, and from 50 on the row is the whole part of the
    // bubble plus 16. So 49.9 stays at 58, while 50 and 50.7 both give 66.
    for (const auto& [bubble, rowHeight] :
         std::vector<std::pair<double, double>>{{49.9, 58}, {50, 66}, {50.7, 66}, {191, 207}, {30, 58}})
        EXPECT_EQ(ChatRowCell::rowHeightForBubbleHeight(bubble), rowHeight) << bubble;
    const auto longText = model(kLucy, ImMessageBody::textBody(std::string(400, 'w') + " end"));
    const double bubble = ChatRowCell::bubbleViewHeightForMessageModel(*longText);
    // Makes sure the text is tall enough to leave the fixed height, or the next check would not
    // exercise the sum.
    EXPECT_GT(bubble, 50);
    EXPECT_EQ(ChatRowCell::heightForMessageModel(*longText), std::trunc(bubble) + 16);
}

TEST_F(ChatRowCellTest, AnOwnRowShowsSendingThenDeliveredThenFailedWithARetryThatRaisesTheCell)
{
    // A voice message, because its duration label gives way to the delivery indicators while
    // sending and after a failure.
    auto sending = model(kMe, ImMessageBody::voiceBody("/v.amr", 5, "v"));
    sending->status = 1;
    auto cell = row(sending);
    // activityView holds both the spinner and the retry button: it shows while sending and after a
    // failure, and hides once delivered.
    EXPECT_FALSE(cell->activityView()->isHidden());
    EXPECT_TRUE(cell->activity()->isAnimating());
    EXPECT_TRUE(cell->retryButton()->isHidden());
    EXPECT_TRUE(cell->audioTimelabel().isHidden());
    EXPECT_LT(cell->activityView()->frame().origin.x, cell->bubbleView()->frame().origin.x);
    // The bubble's right edge ends 5 points before the head picture.
    EXPECT_EQ(cell->bubbleView()->frame().origin.x + cell->bubbleView()->frame().size.width,
              cell->headImageView().frame().origin.x - 5);

    sending->status = 2;
    // The cell shares the model it was given, so a new status needs only another layout and no
    // second setMessageModel.
    cell->layoutSubviews();
    EXPECT_TRUE(cell->activityView()->isHidden());
    EXPECT_FALSE(cell->activity()->isAnimating());
    EXPECT_FALSE(cell->audioTimelabel().isHidden());
    EXPECT_EQ(cell->audioTimelabel().text(), "5''");

    sending->status = 3;
    cell->layoutSubviews();
    EXPECT_FALSE(cell->activityView()->isHidden());
    EXPECT_FALSE(cell->retryButton()->isHidden());
    EXPECT_TRUE(cell->audioTimelabel().isHidden());
    cell->retryButton()->sendActions(ui::TouchUpInside);
    ASSERT_EQ(catcher->events.size(), 1u);
    EXPECT_EQ(catcher->events[0].first, kResendButtonTapEventName);
    // The event carries a plain ChatRowCell pointer, not a shared one, so the cast must name that
    // type.
    EXPECT_EQ(std::any_cast<ChatRowCell*>(catcher->events[0].second.at(kShouldResendCell)), cell.get());
}

TEST_F(ChatRowCellTest, FriendRowsStandLeftWithTheVoiceDurationRightOfTheBubble)
{
    auto cell = row(model(kLucy, ImMessageBody::voiceBody("/v.amr", 2, "v")));
    // A friend's row has no delivery view at all, whereas an own row has one that may be hidden.
    EXPECT_EQ(cell->activityView(), nullptr);
    EXPECT_EQ(cell->headImageView().frame().origin.x, 5);
    // The head starts at 5 and is 40 wide, and another gap of 5 puts the bubble at 50.
    EXPECT_EQ(cell->bubbleView()->frame().origin.x, 50);
    EXPECT_FALSE(cell->audioTimelabel().isHidden());
    EXPECT_EQ(cell->audioTimelabel().frame().origin.x, 50 + cell->bubbleView()->frame().size.width);

    // Result 3 moves the row to the right, and with that it gains the delivery view, hidden here.
    auto refused = row(model(kSystem, ImMessageBody::textBody("pk"), challengeExt(3)));
    EXPECT_TRUE(refused->activityView()->isHidden());
    EXPECT_EQ(refused->headImageView().frame().origin.x, 320 - 40 - 5);
    // The head starts at 275, so the 241-point card must end at 270 and start at 29.
    EXPECT_EQ(refused->bubbleView()->frame().origin.x + 241, refused->headImageView().frame().origin.x - 5);
}

TEST_F(ChatRowCellTest, ALinkTapRaisesItsAddressAndPlainTextTheBubbleTap)
{
    // Addresses come back in the order of the text, with their query kept.
    EXPECT_EQ(ChatTextBubbleView::links("see https://a.example/x?y=1 and http://b.example"),
              (std::vector<std::string>{"https://a.example/x?y=1", "http://b.example"}));
    EXPECT_TRUE(ChatTextBubbleView::links("mailto:me@example.com ftp://x").empty());
    auto linked = row(model(kLucy, ImMessageBody::textBody("look https://a.example/x")));
    auto plain = row(model(kLucy, ImMessageBody::textBody("hello")));
    // Taps go through the window, so the catcher and its rows must be in it first.
    driver().window().addSubview(catcher);
    catcher->setFrame({0, 0, 320, 400});
    // row places each cell at the top, so this one is moved down to keep the two from overlapping.
    plain->setFrame({0, 100, 320, 58});
    driver().settle();
    ASSERT_TRUE(driver().tap(*linked->bubbleView()));
    ASSERT_TRUE(driver().tap(*plain->bubbleView()));
    ASSERT_EQ(catcher->events.size(), 2u);
    EXPECT_EQ(catcher->events[0].first, kRouterEventTextURLTapEventName);
    EXPECT_EQ(std::any_cast<std::string>(catcher->events[0].second.at(kURLKey)), "https://a.example/x");
    EXPECT_EQ(catcher->events[1].first, kRouterEventChatCellBubbleTapEventName);
}

// The card as the challenged pupil "lily" sees it, by the payload's result.
TEST_F(ChatRowCellTest, TheChallengeCardShowsEachStateOfItsOwnPayload)
{
    struct Case {
        const char* what;
        nlohmann::json ext;
        std::string title, word;
        bool buttons;
        std::string middle;
        int winner; // -1 none, 0 left, 1 right
        double panelLeft;
        bool clearPanel;
    };
    // Different scores outrank the result: 60 against 95 makes the right side win although the
    // result is 0. With equal scores the result decides, 1 for the right and 0 for the left. The
    // panel starts at 4 for results 3, 1 and 0, and at 8 for -2, -3 and 5.
    const std::vector<Case> cases = {
        {"waiting, received", challengeExt(-2), "lucy向你发起挑战", "", true, "challenge_vs_icon.png", -1, 8, false},
        {"waiting, sent by the pupil", challengeExt(-2, kAccount, "lucy"), "你向lucy发起挑战", "", true, "challenge_vs_icon.png",
         -1, 8, false},
        {"refused by the pupil", challengeExt(3), "你拒绝了lucy的挑战", "已拒绝", false, "challenge_refuse_icon.png", -1, 4, true},
        {"refused", challengeExt(-3), "你拒绝了lucy的挑战", "已拒绝", false, "challenge_refuse_icon.png", -1, 8, false},
        {"result 1, equal scores", challengeExt(1, "lucy", kAccount, 80, 80), "你打败了lucy", "已完成", false,
         "challenge_vs_icon.png", 1, 4, false},
        {"result 0, equal scores", challengeExt(0, "lucy", kAccount, 80, 80), "lucy打败了你", "已完成", false,
         "challenge_vs_icon.png", 0, 4, false},
        {"result 0, challenged pupil higher", challengeExt(0, "lucy", kAccount, 60, 95), "你打败了lucy", "已完成", false,
         "challenge_vs_icon.png", 1, 4, false},
        {"result 5 between two others", challengeExt(5, "lucy", "tom", 70, 20), "lucy打败了tom", "已完成", false,
         "challenge_vs_icon.png", 0, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChatChallengeBubbleView card;
        card.setModel(model(kSystem, ImMessageBody::textBody("pk"), c.ext));
        // The size is the same in every state listed, which is why challenge rows share one
        // height.
        EXPECT_EQ(card.sizeThatFits({}), (ui::Size{241, 191}));
        EXPECT_EQ(card.titleLabel().text(), c.title);
        EXPECT_EQ(card.beginChallengeButton().isHidden(), !c.buttons);
        EXPECT_EQ(card.refuseChallengeButton().isHidden(), !c.buttons);
        // The buttons and the state word exclude each other, so the word is compared only when the
        // buttons are hidden.
        EXPECT_EQ(card.refusedLable().isHidden(), c.buttons);
        if (!c.buttons) {
            EXPECT_EQ(card.refusedLable().text(), c.word);
        }
        EXPECT_EQ(card.middleImageView().image()->name, c.middle);
        // With -1 both winner marks are hidden, and the scores with them.
        EXPECT_EQ(card.leftWinImageView().isHidden(), c.winner != 0);
        EXPECT_EQ(card.rightWinImageView().isHidden(), c.winner != 1);
        EXPECT_EQ(card.initiatorScorelabel().isHidden(), c.winner < 0);
        EXPECT_EQ(card.backGroundView().frame().origin.x, c.panelLeft);
        EXPECT_EQ(card.backGroundView().backgroundColor() == ui::Color::clear(), c.clearPanel);
    }
}

TEST_F(ChatRowCellTest, ACardWhosePayloadDoesNotParseKeepsItsTextsAndItsButtonsRaiseTheirEvents)
{
    auto card = std::make_shared<ChatChallengeBubbleView>();
    catcher->addSubview(card);
    // A readable payload goes first, so that there are texts for the unreadable one to leave in
    // place.
    card->setModel(model(kSystem, ImMessageBody::textBody("pk"), challengeExt(-2)));
    auto broken = challengeExt(-2);
    // The pk entry is itself JSON text, and a lone brace does not parse.
    broken["pk"] = "{";
    card->setModel(model(kSystem, ImMessageBody::textBody("pk"), broken));
    EXPECT_EQ(card->titleLabel().text(), "lucy向你发起挑战");
    card->beginChallengeButton().sendActions(ui::TouchUpInside);
    card->refuseChallengeButton().sendActions(ui::TouchUpInside);
    // Called directly, since no button is pressed for this event here.
    card->checkInChallengeAction();
    ASSERT_EQ(catcher->events.size(), 3u);
    EXPECT_EQ(catcher->events[0].first, kRouterEvenPKBubbleBeginChallengeEventName);
    EXPECT_EQ(catcher->events[1].first, kRouterEvenPKBubbleRefuseChallengeEventName);
    EXPECT_EQ(catcher->events[2].first, kRouterEvenPKBubbleCheckInChallengeEventName);
    // The event hands over the very model the card holds, not a copy.
    EXPECT_EQ(std::any_cast<std::shared_ptr<MessageModel>>(catcher->events[0].second.at(kMessageKey)), card->model());
}

// On either device every part the card shows lies inside its white panel and the panel inside the card; on a
// tablet the card, its heads, names and buttons come in the tablet's larger sizes.
TEST_F(ChatRowCellTest, TheCardKeepsItsPartsInsideItsPanelAndComesLargerOnATablet)
{
    // Touching edges count as inside.
    const auto inside = [](ui::Rect outer, ui::Rect inner) {
        return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
               inner.maxY() <= outer.maxY();
    };
    struct Look {
        ui::Size card;
        double head, nameFont, buttonFont, buttonHeight;
    };
    const std::vector<nlohmann::json> payloads = {challengeExt(-2), challengeExt(3), challengeExt(1, "lucy", kAccount, 80, 80),
                                                  challengeExt(5, "lucy", "tom", 70, 20)};
    std::vector<Look> looks;
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        // The device is global and is set before the card is built and measured, so the card takes
        // its sizes from it.
        ui::Device::use(device);
        for (const auto& payload : payloads) {
            SCOPED_TRACE(std::string(device.isTablet() ? "tablet " : "phone ") + payload.dump());
            ChatChallengeBubbleView card;
            card.setModel(model(kSystem, ImMessageBody::textBody("pk"), payload));
            const ui::View& panel = card.backGroundView();
            // Frames are in the parent's coordinates: the panel is held against the card's bounds,
            // and its parts against the panel's bounds.
            EXPECT_TRUE(inside(card.bounds(), panel.frame()));
            for (const auto& part : panel.subviews())
                if (!part->isHidden()) { EXPECT_TRUE(inside(panel.bounds(), part->frame())) << part->describe(); }
        }
        ChatChallengeBubbleView card;
        card.setModel(model(kSystem, ImMessageBody::textBody("pk"), challengeExt(-2)));
        // The head and the name are looked up by view name, so renaming those views breaks this
        // test.
        looks.push_back({card.sizeThatFits({}), card.backGroundView().viewNamed("initiatorHeadImageView")->frame().size.width,
                         dynamic_cast<ui::Label&>(*card.backGroundView().viewNamed("initiatorNameLabel")).font().size, card.beginChallengeButton().titleLabel().font().size,
                         card.beginChallengeButton().frame().size.height});
    }
    // Puts the phone back, because other tests expect its sizes. A failed EXPECT above does not
    // skip this.
    ui::Device::use(ui::Device::phone320x568());
    // Entries follow the order of the device loop, phone first.
    const Look& phone = looks[0];
    const Look& tablet = looks[1];
    EXPECT_EQ(phone.card, (ui::Size{241, 191}));
    EXPECT_EQ(phone.head, 62);
    EXPECT_EQ(phone.buttonFont, 16);
    EXPECT_GT(tablet.card.width, phone.card.width);
    EXPECT_GT(tablet.card.height, phone.card.height);
    EXPECT_GT(tablet.head, phone.head);
    EXPECT_GT(tablet.nameFont, phone.nameFont);
    EXPECT_GT(tablet.buttonFont, phone.buttonFont);
    EXPECT_GT(tablet.buttonHeight, phone.buttonHeight);
}

}  // namespace chat_row_cell_test
} // namespace chattest
