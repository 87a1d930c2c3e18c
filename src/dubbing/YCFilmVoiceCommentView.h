#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCCommentCellDelegate.h"
#include "dubbing/YCCommentHeadView.h"
#include "dubbing/YCCommentList.h"
#include "dubbing/YCCommentTextRules.h"
#include "dubbing/YCVoiceDetailModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// The comments of a work on its page: a title bar "评论" with a close button over a list that loads six comments
// a page ("更多评论" for more), opens a comment's thread of replies, takes a new comment in its head's field,
// starts replies (the page's reply bar types them) and deletes the pupil's own comments and replies. It slides
// in from below on `show` and out on `hide`, and hears the school server only in between. It tells its owner
// by routed events: "kRouterEventSendRequest" before 84, 83 and 82 (a deletion with "dubbingMessage"),
// "kRouterEventReplayMessage" ("model", and "displayModel" for a reply's reply),
// "kRouterEventTextViewShouldBeginEditing" and "kRouterEventCommentViewWillHide".
class YCFilmVoiceCommentView : public ui::View,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextViewDelegate,
                               public RequestManagerDelegate,
                               public YCCommentCellDelegate {
public:
    static constexpr double kTitleHeight = 40;
    static constexpr double kParked = 1000;
    static constexpr double kFooterHeight = 80;
    static constexpr double kDeleteReloadDelay = 0.2;

    static std::shared_ptr<YCFilmVoiceCommentView> create(ui::Rect frame);
    explicit YCFilmVoiceCommentView(ui::Rect frame);
    ~YCFilmVoiceCommentView() override;

    void show();
    void hide();
    void letCommentReload() { firstLoad_ = true; }
    // Sends a new comment (81) on the work.
    void saveComments(const std::string& text, const YCVoiceDetailModel& work);
    // Sends a reply (80) in the thread of `comment`.
    void saveMessage(const std::string& text, const YCDubbingRecordMessageModel& comment, const std::string& cname);
    void setScrollEnabled(bool enabled) { tableView_->scrollEnabled = enabled; }
    void setId(std::string id) { id_ = std::move(id); }
    const std::string& workId() const { return id_; }
    bool editable() const { return rules_.editable; }
    void setEditable(bool editable) { rules_.editable = editable; }
    bool isZhHans() const { return rules_.isZhHans; }
    bool firstLoad() const { return firstLoad_; }
    bool isShown() const { return shown_; }

    std::function<void(const std::string&)> shouldReturnBlock, didChangeBlock;
    std::function<void(float)> shouldChangedHeightBlock;

    ui::TextView& textView() { return headView_->textView(); }
    YCCommentHeadView& headView() { return *headView_; }
    ui::TableView& tableView() { return *tableView_; }
    ui::View& commentHeaderView() { return *commentHeaderView_; }
    ui::Button* footerButton() { return footerButton_.get(); }
    const YCCommentList& list() const { return list_; }

    void loadMessageData();
    void loadMoreMessageData();
    void closeBtn_Pressed();

    // Table.
    int numberOfSections(ui::TableView&) override { return list_.numberOfSections(); }
    int numberOfRows(ui::TableView&, int section) override { return list_.numberOfRows(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    std::optional<ui::IndexPath> willSelectRow(ui::TableView&, ui::IndexPath) override { return std::nullopt; }
    // Comment field.
    bool textViewShouldBeginEditing(ui::TextView& view) override;
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;
    // Rows.
    void commentCellDelete(YCCommentCell& cell, ui::IndexPath path) override;
    void commentCellOpen(YCCommentCell& cell, bool open, ui::IndexPath path) override;
    void commentCellReply(YCCommentCell& cell, ui::IndexPath path) override;
    // Server.
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

private:
    std::shared_ptr<YCFilmVoiceCommentView> self();
    void build();
    void raise(const std::string& name, ui::UserInfo userInfo = {});
    void requestPage();
    void loadReplayMessageData(const std::string& commentId);
    void rebuildFooter();
    void reloadSection(int section);
    void pageArrived(const nlohmann::json& reply);
    void repliesArrived(const nlohmann::json& reply, const RequestObject& userData);
    void deletionAnswered(const nlohmann::json& reply, const RequestObject& userData);
    void replySaved(const nlohmann::json& reply, const RequestObject& userData);
    void commentSaved(const nlohmann::json& reply);
    void fieldChangedHeight();
    void slide(double titleTop);

    std::string id_;
    YCCommentList list_;
    YCCommentTextRules rules_{YCCommentTextRules::kPanel};
    std::shared_ptr<ui::View> commentHeaderView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<YCCommentHeadView> headView_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Button> footerButton_;
    bool firstLoad_ = true;
    bool isDeleteMessage_ = false;
    bool shown_ = false;
    fnd::RunLoop::TaskId pendingReload_ = 0;
    fnd::ObserverToken inputMode_{};
};
