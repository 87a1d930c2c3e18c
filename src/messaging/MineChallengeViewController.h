#pragma once

#include "messaging/MessagingListViewController.h"
#include "messaging/MineChallengeTableViewCell.h"
#include "messaging/NoticeRows.h"

#include <memory>
#include <optional>
#include <string>

// The challenges of the signed-in IM user, one keeper for the process over the notice store, and the screen
// that lists them: "被挑战" (received) and "主动挑战" (sent), newest first. From a row the pupil checks in
// (the vocabulary hub opens with the challenge, which is then accepted here), refuses (request 67; while it
// is on its way the same challenge is not refused again) or views the result.
class MineChallengeViewController : public MessagingListViewController, public MineChallengeTableViewCellDelegate {
public:
    static constexpr int kReceivedSection = 0, kSentSection = 1;
    static constexpr double kHeaderHeight = 45;

    static std::shared_ptr<MineChallengeViewController> shareController();

    MineChallengeViewController();
    ~MineChallengeViewController() override;

    const NoticeRows& mineChallengeSource() const { return mineChallengeSource_; }
    const NoticeRows& mineAcceptChallengeSource() const { return mineAcceptChallengeSource_; }
    // Unread challenges sent plus unread challenges received.
    std::int64_t unreadCount() const;
    // Replaces both lists by the stored challenges of the signed-in IM user; nothing without one.
    void loadChallengeSourceFromLocalDB();
    // A challenge message: a new challenge at the top of its list ("vs" 1 sent, else received), or the
    // stored one of that direction and id brought up to date (ChallengeState::updated).
    void addNewChallengeSource(NoticeRecord record);
    // Empties the lists; stored challenges stay.
    void clear();

    // The id of the challenge whose refusal is on its way, if any.
    const std::optional<std::string>& refusingChallengeId() const { return refusingChallengeId_; }

    // Row actions
    void checkResultChallengeAtIndexpath(ui::IndexPath path) override;
    void checkInChallengeAtIndexPath(ui::IndexPath path) override;
    void refuseChallengeAtIndexPath(ui::IndexPath path) override;
    // The vocabulary hub without a challenge.
    void beginChallengeAction();

    // Table
    int numberOfSections(ui::TableView&) override { return networkConnectedView() ? 1 : 2; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;

    // Request 67
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

private:
    std::shared_ptr<MineChallengeViewController> self();
    NoticeRows& listOf(int section) { return section == kSentSection ? mineChallengeSource_ : mineAcceptChallengeSource_; }
    const NoticeRecord* recordAt(ui::IndexPath path);
    void push(std::shared_ptr<ui::ViewController> screen);
    // The result screen of a challenge, as a refusal or as the outcome.
    void openResult(const NoticeRecord& challenge, bool isRefuse);

    NoticeRows mineChallengeSource_{NoticeStore::Kind::SentChallenges};
    NoticeRows mineAcceptChallengeSource_{NoticeStore::Kind::ReceivedChallenges};
    // The challenge refused last from this list: its section and id.
    std::optional<std::pair<int, std::string>> middleEntity_;
    std::optional<std::string> refusingChallengeId_;
};
