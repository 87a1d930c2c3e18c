#pragma once

#include "core/request/RequestObject.h"
#include "dubbing/YCPraiseSender.h"
#include "dubbing/YCSharePopup.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UserInfo.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the gallery's lists of works do with the events of their rows, written once for the phone and tablet
// lists: the share menu beside a row's share button with its touch filter, sharing with classmates or to the
// timeline, and praise. The list screen gives its records and its rows' share buttons and covers.
class YCWorkRowEvents {
public:
    class Rows {
    public:
        virtual ~Rows() = default;
        virtual const std::vector<YCVoiceModel>& rowRecords() = 0;
        virtual ui::View* shareButtonAt(ui::IndexPath path) = 0;
        virtual const ui::ImageView* coverAt(ui::IndexPath path) = 0;
    };

    // `shareEvent` is the share event the screen's rows raise.
    YCWorkRowEvents(ui::ViewController& owner, Rows& rows, const char* shareEvent);

    // The share menu over the owner's view and a tap that closes it, asking `filter` for each touch; `list`
    // scrolls when the menu would pass the bottom.
    void attach(ui::ScrollView* list, const std::shared_ptr<ui::GestureRecognizerDelegate>& filter);
    YCSharePopup& sharePopup() { return *sharePopup_; }
    void hideShareView() { sharePopup_->hide(); }
    bool isNeedRefuse() const { return sharePopup_->isNeedRefuse(); }
    bool shouldReceiveTouch(const ui::View* touched) { return sharePopup_->shouldReceiveTouch(touched); }
    // Whether the list was covered by a share screen or post (it then keeps its rows when it shows again);
    // `take` also clears the mark.
    bool isChangeViewController() const { return isChangeViewController_; }
    bool takeChangeViewController();

    // The share, school-share, timeline and praise events; false for any other.
    bool handle(const std::string& name, const ui::UserInfo& userInfo);
    // The record of the row named by the event's "indexPath", if there is one.
    const YCVoiceModel* recordAt(const ui::UserInfo& userInfo);

    // Reply and failure of a praise; `show` shows a counted praise at a row.
    void praiseFinished(const RequestObject& result, const RequestObject& userData, std::vector<YCVoiceModel>& records,
                        const YCPraiseSender::Shower& show);
    void praiseFailed(const std::string& hint = "网络异常，点赞失败") { praise_.failed(hint); }

private:
    void openShare(const ui::UserInfo& userInfo);
    void openSchoolShare(const ui::UserInfo& userInfo);
    void shareToTimeline();

    ui::ViewController& owner_;
    Rows& rows_;
    const char* shareEvent_;
    ui::ScrollView* list_ = nullptr;
    std::unique_ptr<YCSharePopup> sharePopup_;
    YCPraiseSender praise_;
    std::optional<ui::IndexPath> shareIndexPath_;
    bool isChangeViewController_ = false;
};
